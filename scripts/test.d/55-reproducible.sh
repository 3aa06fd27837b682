#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Two builds of the same sources, each in its own fresh tree under a
# different path, must give a byte-identical .deb. In a git checkout one tree
# is a clone of the last commit and the other that commit as a source tarball
# holds it (git archive: no history, and here no DEBEMAIL either), which must
# also build and pass its tests without a maintainer, have cpack stop saying
# what to set, and date itself by CHANGELOG.md. In a tree without git (a
# tarball itself) both trees are copies of it, and without a maintainer the
# installed files are compared instead of the .deb. Release builds without
# the end-to-end tests, so the stage costs a few compiles and little else.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
root=$(pwd -P)
SOURCE_DATE_EPOCH=$(bash scripts/source-date-epoch.sh)
export SOURCE_DATE_EPOCH
top=$(git rev-parse --show-toplevel 2>/dev/null || true)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Paths of different lengths and depths, so an embedded path shows as a difference.
trees=("$work/first" "$work/second/build-here-too")
mkdir -p "${trees[@]}"
configure=(cmake --preset release -DLOVE_BUILD_TESTS=OFF -DLOVE_BUILD_BENCH=OFF)

build_deb() {
  (
    cd "$1"
    shift
    "${configure[@]}" "$@" >/dev/null
    cmake --build --preset release >/dev/null
    cd build/release && cpack -G DEB >/dev/null
  )
}

if [ "$top" = "$root" ]; then
  commit=$(git rev-parse HEAD)
  maintainer=$(git log -1 '--format=%an <%ae>')
  git clone --quiet --no-checkout --no-hardlinks . "${trees[0]}"
  git -C "${trees[0]}" checkout --quiet --detach "$commit"
  echo "--- building $commit in a clone, ${trees[0]}"
  build_deb "${trees[0]}"

  tarball=${trees[1]}
  git archive "$commit" | tar -x -C "$tarball"
  echo "--- building $commit as a source tarball holds it, in $tarball"
  (
    cd "$tarball"
    unset DEBEMAIL DEBFULLNAME
    [ ! -e .git ]
    day=$(sed -n -e 's/^## [^ ]* (\([0-9-]*\))$/\1/' -e 'T' -e 'p;q' CHANGELOG.md)
    stamp=$(bash scripts/source-date-epoch.sh)
    if [ "$stamp" != "$(date -u -d "$day" +%s)" ]; then
      echo "55-reproducible: the tarball dates itself $stamp, not by CHANGELOG.md ($day)" >&2
      exit 1
    fi
    # The program and its tests, without a maintainer. The end-to-end tests
    # drive the same program in 10-dev and do not care where the sources
    # came from.
    cmake --preset release -DLOVE_BUILD_TESTS=ON -DLOVE_BUILD_BENCH=OFF >/dev/null
    cmake --build --preset release >/dev/null
    ctest --preset release -LE e2e -j "$(nproc)" | grep -E "tests passed|tests failed"
    if out=$(cd build/release && cpack -G DEB 2>&1); then
      echo "55-reproducible: cpack made a .deb without a maintainer" >&2
      exit 1
    fi
    grep -x '  No .deb maintainer: configure with DEBEMAIL or LOVE_PACKAGE_MAINTAINER set' \
      <<<"$out" || { printf '%s\n' "$out" >&2; echo "55-reproducible: cpack did not say what to set" >&2; exit 1; }
    echo "55-reproducible: without git history the program builds and passes its tests;" \
         "cpack stops and says what to set"
  )
  # With the clone's maintainer named, the tarball's .deb is the clone's.
  build_deb "$tarball" "-DLOVE_PACKAGE_MAINTAINER=$maintainer"
  what="the clone and the source tarball of $commit"
else
  for tree in "${trees[@]}"; do
    bash scripts/tree-files.sh -z | tar -cf - --null -T - | tar -xf - -C "$tree"
  done
  what="two copies of this tree"
  if [ -z "${DEBEMAIL:-}" ]; then
    # No maintainer, so no .deb: compare what `cmake --install` puts in place.
    for tree in "${trees[@]}"; do
      echo "--- building in $tree (no maintainer: the installed files are compared)"
      (
        cd "$tree"
        "${configure[@]}" >/dev/null
        cmake --build --preset release >/dev/null
        DESTDIR="$tree/installed" cmake --install build/release --prefix /usr >/dev/null
      )
    done
    if ! diff -r "${trees[0]}/installed" "${trees[1]}/installed"; then
      echo "55-reproducible: the installed files of $what differ" >&2
      exit 1
    fi
    echo "55-reproducible: $what install the same files (set DEBEMAIL to compare the .deb)"
    exit 0
  fi
  for tree in "${trees[@]}"; do
    echo "--- building in $tree"
    build_deb "$tree"
  done
fi

debs=("${trees[0]}"/build/release/love-predict_*.deb "${trees[1]}"/build/release/love-predict_*.deb)
sha256sum "${debs[@]}"
if ! cmp -s "${debs[0]}" "${debs[1]}"; then
  # Say where they differ: the control and data members, then the files.
  for i in 0 1; do
    mkdir -p "$work/unpacked$i"
    dpkg-deb -R "${debs[i]}" "$work/unpacked$i"
  done
  diff -r "$work/unpacked0" "$work/unpacked1" || true
  diff <(dpkg-deb -c "${debs[0]}") <(dpkg-deb -c "${debs[1]}") || true
  echo "55-reproducible: $what give different .deb files" >&2
  exit 1
fi
echo "55-reproducible: $what give the same .deb"
