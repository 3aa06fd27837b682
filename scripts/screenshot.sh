#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Remakes docs/screenshot.png, the README's picture of the window, on a
# private Xvfb desktop from the release build (or the program given).
#
#   bash scripts/screenshot.sh [PROGRAM [OUTPUT.png]]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
program=${1:-}
output=${2:-docs/screenshot.png}
if [ -z "$program" ]; then
  bash scripts/install-deps.sh build test
  cmake --preset release >/dev/null
  cmake --build --preset release --target love-predict
  program=build/release/app/love-predict
fi
mkdir -p "$(dirname "$output")"
tests/e2e/with-desktop.sh -- /usr/bin/python3 scripts/screenshot.py "$(realpath "$program")" \
  "$(realpath -m "$output")"
echo "screenshot: wrote $output"
