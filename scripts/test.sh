#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds, and runs every test stage in scripts/test.d
# in order (unit and GUI tests first, then the slower gates), printing each
# stage's time as it ends. Stops at the first stage that fails; with
# --keep-going it runs every stage and lists the failed ones at the end.
#
#   scripts/test.sh [--keep-going]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

keep_going=0
for arg in "$@"; do
  case "$arg" in
    --keep-going|-k) keep_going=1 ;;
    *) echo "usage: $0 [--keep-going]" >&2; exit 2 ;;
  esac
done

bash scripts/install-deps.sh

passed=0
failed=0
failures=()
started=$SECONDS
for stage in scripts/test.d/*.sh; do
  name=$(basename "$stage" .sh)
  echo "=== stage $name ==="
  stage_started=$SECONDS
  if bash "$stage"; then
    passed=$((passed + 1))
    echo "=== stage $name passed in $((SECONDS - stage_started)) s ==="
  else
    failed=$((failed + 1))
    failures+=("$name")
    echo "=== stage $name FAILED after $((SECONDS - stage_started)) s ===" >&2
    [ "$keep_going" -eq 1 ] || break
  fi
done

echo "all stages took $((SECONDS - started)) s"
if [ ${#failures[@]} -ne 0 ]; then
  echo "failed stages: ${failures[*]}"
fi
echo "stages: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
