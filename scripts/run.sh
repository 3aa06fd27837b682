#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds the release program and starts it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh build
cmake --preset release -DLOVE_BUILD_TESTS=OFF >/dev/null
cmake --build --preset release --target love-predict
exec build/release/app/love-predict "$@"
