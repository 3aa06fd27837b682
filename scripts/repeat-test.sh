#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds a preset and runs the CTest tests that match REGEX again and again,
# pinned to two cores that busy loops keep loaded, as a loaded CI machine
# runs them: for a fault that shows once in many runs. Stops at the first
# failed run (its output is kept in build/<preset>/Testing/Temporary) and
# ends with "repeat-test: N passed, N failed".
#
#   scripts/repeat-test.sh [--preset NAME] [--runs N] [--load N] [--cores LIST] REGEX
#
# Defaults: the dev preset, 20 runs, 4 busy loops (two a core) on cores 0,1.
# --load 0 runs without the busy loops. For example, the fallback from an
# unusable Wayland display to X11 under the sanitizers, 50 times:
#
#   bash scripts/repeat-test.sh --preset asan --runs 50 e2e_unusable_display
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

preset=dev
runs=20
load=4
cores=0,1
while [ $# -gt 1 ]; do
  case "$1" in
    --preset) preset=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --load) load=$2; shift 2 ;;
    --cores) cores=$2; shift 2 ;;
    *) break ;;
  esac
done
if [ $# -ne 1 ] || [[ $1 == -* ]]; then
  echo "usage: $0 [--preset NAME] [--runs N] [--load N] [--cores LIST] REGEX" >&2
  exit 2
fi
regex=$1

# What the build and the tests need, on a fresh machine too.
bash scripts/install-deps.sh build test
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
# The tests must exist: a regex that matches none would pass every run.
listed=$(ctest --preset "$preset" -N -R "$regex")
if ! grep -q '^ *Test *#' <<<"$listed"; then
  echo "repeat-test: no test of the $preset preset matches $regex" >&2
  exit 2
fi

loaders=()
stop_load() {
  if [ ${#loaders[@]} -gt 0 ]; then kill "${loaders[@]}" 2>/dev/null || true; fi
  wait 2>/dev/null || true
}
trap stop_load EXIT
for _ in $(seq "$load"); do
  taskset -c "$cores" bash -c 'while :; do :; done' &
  loaders+=($!)
done

passed=0
failed=0
for run in $(seq "$runs"); do
  started=$SECONDS
  if taskset -c "$cores" ctest --preset "$preset" -R "$regex" --output-on-failure \
       >"$root/build/$preset/repeat-test.log" 2>&1; then
    passed=$((passed + 1))
    echo "repeat-test: run $run passed in $((SECONDS - started)) s"
  else
    failed=$((failed + 1))
    cat "$root/build/$preset/repeat-test.log"
    echo "repeat-test: run $run FAILED after $((SECONDS - started)) s" >&2
    break
  fi
done
echo "repeat-test: $passed passed, $failed failed ($regex, $preset preset," \
     "$load busy loops on cores $cores)"
[ "$failed" -eq 0 ]
