#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds, and runs every test stage in scripts/test.d
# in order (unit and GUI tests first, then the slower gates), printing each
# stage's time as it ends. Stops at the first stage that fails; with
# --keep-going it runs every stage and lists the failed ones at the end.
# A stage that can check nothing here (the package stage in a source tarball
# without a maintainer) says why in its last line and exits with 77, as a
# skipped CTest test does; it is counted as skipped, neither passed nor failed.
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
skipped=0
failures=()
skips=()
started=$SECONDS
for stage in scripts/test.d/*.sh; do
  name=$(basename "$stage" .sh)
  echo "=== stage $name ==="
  stage_started=$SECONDS
  status=0
  bash "$stage" || status=$?
  if [ "$status" -eq 0 ]; then
    passed=$((passed + 1))
    echo "=== stage $name passed in $((SECONDS - stage_started)) s ==="
  elif [ "$status" -eq 77 ]; then
    skipped=$((skipped + 1))
    skips+=("$name")
    echo "=== stage $name skipped after $((SECONDS - stage_started)) s: it checked nothing ==="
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
if [ ${#skips[@]} -ne 0 ]; then
  echo "skipped stages: ${skips[*]}"
fi
echo "stages: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
