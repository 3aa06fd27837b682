#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Lists the source tree's files, relative to its top, for the stages that
# work on "what is checked in": `git ls-files` in a git checkout of this tree,
# else (a source tarball) every file outside build/. With -z the names end in
# NUL; PATTERN... are shell globs on the path, as git ls-files takes them.
#
#   tree-files.sh [-z] [PATTERN...]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
end='\n'
zero=()
if [ "${1:-}" = "-z" ]; then end='\0'; zero=(-z); shift; fi

# Only this tree's own history counts, not that of a repository it was
# unpacked inside.
if top=$(git rev-parse --show-toplevel 2>/dev/null) &&
   [ "$(cd "$top" && pwd -P)" = "$(pwd -P)" ]; then
  exec git ls-files "${zero[@]}" -- "$@"
fi
find . -path ./build -prune -o -path ./.git -prune -o -type f -print | sed 's|^\./||' | LC_ALL=C sort |
  while IFS= read -r path; do
    if [ $# -eq 0 ]; then printf "%s$end" "$path"; continue; fi
    for pattern in "$@"; do
      # shellcheck disable=SC2053 # the pattern is a glob on purpose
      if [[ $path == $pattern ]]; then printf "%s$end" "$path"; break; fi
    done
  done
