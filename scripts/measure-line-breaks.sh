#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures how the prediction box wraps the ten paragraphs over the whole grid
# and prints the figures a Thai reader cares about: listed words split across
# lines, a short word alone on a last line, lines that begin at a weak join,
# and, per typesetter's rule, the lines that begin where it says no (each a
# fallback where the line had no other place to end; the lists are in
# engine/tests/ThaiLineWords.h and tests/e2e/expected.py).
#
#   Qt: every box width from 120 to 480 px at 100, 125, 150 and 200 % on Xvfb;
#   Windows: the program under Wine at 96, 120, 144, 168 and 192 dpi with
#   Tahoma mapped to Loma, Garuda, Norasi and Kinnari;
#   web: the page in headless Chromium at every window width from 280 to
#   1280 px in steps of 10.
#
#   bash scripts/measure-line-breaks.sh [qt|windows|web]...   (all by default)
#
# Screenshots of the Windows runs are kept in build/windows/line-grid.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
what=("$@")
[ ${#what[@]} -gt 0 ] || what=(qt windows web)

for part in "${what[@]}"; do
  case "$part" in
    qt)
      cmake --preset dev >/dev/null
      cmake --build --preset dev --target prediction_wrap_tests
      total=(0 0 0 0 0 0)
      for scale in 1 1.25 1.5 2; do
        # The test fails on a split word or a lone short word; the figures
        # are printed either way.
        out=$(QT_SCALE_FACTOR=$scale tests/e2e/with-desktop.sh -- \
          build/dev/qt/tests/prediction_wrap_tests 2>&1 || true)
        line=$(grep -o 'line-break figures at scale.*' <<<"$out" | tr -d '"' || true)
        [ -n "$line" ] || { echo "$out" >&2; echo "qt at $scale: no figures" >&2; exit 1; }
        echo "qt $line"
        grep -o 'a rule broken at .*' <<<"$out" | tr -d '"' | sed "s/^/qt at $scale: /" || true
        read -r -a n <<<"$(sed -E 's/.*: ([0-9]+) layouts, ([0-9]+) lines, ([0-9]+) split words, ([0-9]+) lone short last words, ([0-9]+) weak breaks, ([0-9]+) ruled breaks.*/\1 \2 \3 \4 \5 \6/' <<<"$line")"
        for i in 0 1 2 3 4 5; do total[i]=$((total[i] + n[i])); done
      done
      echo "qt total: ${total[0]} layouts, ${total[1]} lines, ${total[2]} split words," \
        "${total[3]} lone short last words, ${total[4]} weak breaks, ${total[5]} ruled breaks"
      ;;
    windows)
      bash scripts/install-deps.sh windows
      SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
      export SOURCE_DATE_EPOCH
      cmake --preset windows >/dev/null
      cmake --build --preset windows
      /usr/bin/python3 win32/tests/run_e2e.py --exe build/windows/win32/love-predict.exe \
        --probe build/windows/win32/tests/love-predict-probe.exe \
        --artifacts build/windows/line-grid --line-grid
      ;;
    web)
      bash scripts/install-deps.sh web
      cmake --preset web >/dev/null
      cmake --build --preset web
      /usr/bin/python3 web/tests/measure_lines.py --page build/web/web/love-predict.html
      ;;
    *)
      echo "usage: $0 [qt|windows|web]..." >&2
      exit 2
      ;;
  esac
done
