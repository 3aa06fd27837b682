#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A build with a multi-config generator, which keeps generated files per
# configuration: configure, build the Release configuration of the engine,
# the command line, the window and their in-process tests, and run them with
# the hardening checks. Those must really run here; a skip is a failure.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
build=build/multi-config
cmake -S . -B "$build" -G "Ninja Multi-Config" -DLOVE_WERROR=ON -DLOVE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --config Release --target engine_tests engine_reference_tests app_tests \
  app_qt_wording_tests unit1_tests undo_tests random_keys_tests translations_tests \
  prediction_wrap_tests love-predict \
  love_hardening_probe love_hardening_probe_soft
ctest --test-dir "$build" -C Release --output-on-failure --no-tests=error -j "$(nproc)" \
  -LE 'e2e|install|package|hardening'
hardening=$(ctest --test-dir "$build" -C Release --no-tests=error -L hardening)
printf '%s\n' "$hardening"
if grep -q 'Skipped' <<<"$hardening"; then
  echo "multi-config: hardening checks skipped in the Release configuration" >&2
  exit 1
fi
