#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds, and runs every test stage in scripts/test.d
# in order (unit and GUI tests first, then the slower gates). Stops at the first
# stage that fails.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh

passed=0
failed=0
for stage in scripts/test.d/*.sh; do
  name=$(basename "$stage" .sh)
  echo "=== stage $name ==="
  if bash "$stage"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "=== stage $name FAILED ===" >&2
    break
  fi
done

echo "stages: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
