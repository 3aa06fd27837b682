#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer target with clang (its own project, fuzz/) and runs it
# for a bounded time from a copy of the checked-in seed corpus, so the corpus
# in the tree stays as it is. A crash, a sanitizer report, a broken property
# or an input that takes too long fails the stage; the input is kept in
# build/fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
seconds=${LOVE_FUZZ_SECONDS:-60}
build=build/fuzz

cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R fuzz/corpus "$work/corpus"
mkdir "$work/artifacts"

echo "fuzz: love_fuzz for ${seconds}s from $(find fuzz/corpus -type f | wc -l) seed inputs"
if ! "$build/love_fuzz" -max_total_time="$seconds" -timeout=10 -max_len=8192 \
  -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/corpus" >"$work/log" 2>&1; then
  tail -n 80 "$work/log"
  rm -rf "$build/artifacts"
  cp -R "$work/artifacts" "$build/artifacts"
  echo "fuzz: FAILED; the input that broke it is in $build/artifacts/" >&2
  exit 1
fi
grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$work/log"
echo "fuzz: no crash, corpus grew to $(find "$work/corpus" -type f | wc -l) inputs"
