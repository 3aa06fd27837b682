#!/usr/bin/env bash
# Builds the benchmarks in the release tree (build/release) and runs them,
# printing Google Benchmark's table and then each figure as a ratio against
# its baseline from the same run. Arguments go to the benchmark program, e.g.
#   bash bench/run.sh --benchmark_filter=/1048576
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
cmake --preset release -DLOVE_BUILD_BENCH=ON >/dev/null
cmake --build --preset release --target love_bench
echo "cores (nproc): $(nproc)"
build/release/bench/love_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  "$@"
