#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The lint stage's cppcheck option check against a cppcheck that writes its
# help in two writes a moment apart, the option in the first, as cppcheck
# 2.17 does: scripts/has-option.sh must find the option every time. The old
# check, `cppcheck --help | grep -q` under pipefail, runs beside it as the
# control: it must lose the option at least once, or this fake cppcheck did
# not make the race and the run proves nothing.
#
#   tests/lint/help-race.sh [RUNS]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
runs=${1:-20}

fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT
cat >"$fake/cppcheck" <<'FAKE'
#!/bin/sh
printf 'Cppcheck - A tool for static C/C++ code analysis\n\n    --check-level=<level>\n'
sleep 0.1
printf '    --checkers-report=<file>\n'
FAKE
chmod +x "$fake/cppcheck"

old_lost=0
new_lost=0
for _ in $(seq "$runs"); do
  if ! PATH="$fake:$PATH" bash -c 'set -o pipefail; cppcheck --help | grep -q -- --check-level' # the race, on purpose
  then
    old_lost=$((old_lost + 1))
  fi
  if ! PATH="$fake:$PATH" bash "$root/scripts/has-option.sh" cppcheck --check-level; then
    new_lost=$((new_lost + 1))
  fi
done
echo "help-race: --check-level lost $old_lost of $runs times by the pipe into grep -q," \
     "$new_lost of $runs times by scripts/has-option.sh"
if [ "$new_lost" -ne 0 ]; then
  echo "help-race: scripts/has-option.sh lost the option" >&2
  exit 1
fi
if [ "$old_lost" -eq 0 ]; then
  echo "help-race: the two-write cppcheck made no race, so this proves nothing" >&2
  exit 1
fi
