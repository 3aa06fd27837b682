#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Prints the date that builds of this tree stamp on what they make
# (SOURCE_DATE_EPOCH), so that the same sources give the same bytes: the time
# of the last commit in a git checkout, else (a source tarball) the day of the
# newest entry in CHANGELOG.md, at midnight UTC.
#
#   export SOURCE_DATE_EPOCH=$(bash scripts/source-date-epoch.sh)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Only this tree's own history counts, not that of a repository it was
# unpacked inside.
if top=$(git -C "$root" rev-parse --show-toplevel 2>/dev/null) &&
   [ "$(cd "$top" && pwd -P)" = "$(cd "$root" && pwd -P)" ] &&
   stamp=$(git -C "$root" log -1 --format=%ct 2>/dev/null) && [ -n "$stamp" ]; then
  echo "$stamp"
  exit 0
fi
# The first dated entry: sed itself stops there (T skips lines that do not
# match), with no reader after it to stop early.
day=$(sed -n -e 's/^## [0-9][0-9A-Za-z.+~]* (\([0-9]\{4\}-[0-9][0-9]-[0-9][0-9]\))$/\1/' \
  -e 'T' -e 'p;q' "$root/CHANGELOG.md")
if [ -z "$day" ]; then
  echo "source-date-epoch: no git history and no dated entry in CHANGELOG.md" >&2
  exit 1
fi
date -u -d "$day" +%s
