#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the memory benchmark in the release tree and runs it: the window's
# resident memory over typed predictions and 1 MB paste/delete cycles.
# An argument sets the number of predictions (default 6000).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
cmake --preset release -DLOVE_BUILD_BENCH=ON >/dev/null
cmake --build --preset release --target love_bench_memory
build/release/bench/memory/love_bench_memory "$@"
