#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Two builds of the last commit, each in its own fresh clone under a
# different path, must give a byte-identical .deb. Release builds without
# tests, so the stage costs two compiles of the program and little else.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
commit=$(git rev-parse HEAD)
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Paths of different lengths and depths, so an embedded path shows as a difference.
trees=("$work/first" "$work/second/build-here-too")
debs=()
for tree in "${trees[@]}"; do
  git clone --quiet --no-checkout --no-hardlinks . "$tree"
  git -C "$tree" checkout --quiet --detach "$commit"
  echo "--- building $commit in $tree"
  (
    cd "$tree"
    cmake --preset release -DLOVE_BUILD_TESTS=OFF -DLOVE_BUILD_BENCH=OFF >/dev/null
    cmake --build --preset release >/dev/null
    cd build/release && cpack -G DEB >/dev/null
  )
  debs+=("$tree"/build/release/love-predict_*.deb)
done

sha256sum "${debs[@]}"
if ! cmp -s "${debs[0]}" "${debs[1]}"; then
  # Say where they differ: the control and data members, then the files.
  for i in 0 1; do
    mkdir -p "$work/unpacked$i"
    dpkg-deb -R "${debs[i]}" "$work/unpacked$i"
  done
  diff -r "$work/unpacked0" "$work/unpacked1" || true
  diff <(dpkg-deb -c "${debs[0]}") <(dpkg-deb -c "${debs[1]}") || true
  echo "55-reproducible: the two builds of $commit differ" >&2
  exit 1
fi
echo "55-reproducible: both builds of $commit give the same .deb"
