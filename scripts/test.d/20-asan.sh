#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The whole CTest suite again, GUI included, under AddressSanitizer and
# UndefinedBehaviorSanitizer (any report fails the test). The asan test preset
# sets the sanitizer options and the LeakSanitizer suppressions, tests/lsan.supp.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan -j "$(nproc)"
