#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Developer build (warnings as errors) and the whole CTest suite, GUI included.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
cmake --preset dev >/dev/null
cmake --build --preset dev
ctest --preset dev -j "$(nproc)"
