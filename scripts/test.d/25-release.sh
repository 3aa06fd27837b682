#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Release build, and the checks that need it: the hardening of the built
# binaries (tests labelled "hardening"). The rest of the suite already ran in
# the dev and asan stages.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
# scripts/run.sh configures this tree without tests; turn them back on.
cmake --preset release -DLOVE_BUILD_TESTS=ON >/dev/null
cmake --build --preset release
# They skip, saying why, in a build that cannot pass them; here that is a fault.
hardening=$(ctest --preset release -L hardening)
printf '%s\n' "$hardening"
if grep -q 'Skipped' <<<"$hardening"; then
  echo "release: hardening checks skipped in the release build" >&2
  exit 1
fi
