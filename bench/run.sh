#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the benchmarks in the release tree (build/release) and runs them,
# printing Google Benchmark's table and then each figure as a ratio against
# its baseline from the same run. Arguments go to the benchmark program, e.g.
#   bash bench/run.sh --benchmark_filter=/1048576
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
cmake --preset release -DLOVE_BUILD_BENCH=ON >/dev/null
cmake --build --preset release --target love_bench love_bench_startup love_bench_predict
echo "cores (nproc): $(nproc)"
build/release/bench/love_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  "$@"

# The window's benchmarks: start-up against minimal windows and the bare
# window description, on a private Xvfb desktop and on a headless Wayland one
# (bench/startup.sh), then Predict with a 1 MB name.
b=build/release/bench
bash bench/startup.sh 40
"$b/predict/love_bench_predict" 30

# A 1 MB and a 10 MB pasted name against a short one: idle CPU, memory,
# Predict and a typed key (bench/bigname/).
cmake --build --preset release --target love_bench_bigname
"$b/bigname/love_bench_bigname"
