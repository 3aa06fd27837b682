#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# love-predict.exe's start-up under Wine against minimal windows built with
# the same options, and beside its window as designed with nothing else (for
# reference, no target): builds them (the windows preset; LOVE_BUILD_WIN32_BENCH,
# on by default) and the X watcher (the release tree), then times them
# interleaved on a private Xvfb desktop, in a Wine prefix of their own with
# Tahoma mapped to Loma as the README tells Wine users. An argument sets the
# rounds (default 31).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"
out=build/windows/bench/wine
wine=/usr/lib/wine/wine64

if [ "${1:-}" != --inside ]; then
  bash scripts/install-deps.sh windows quality
  cmake --preset windows >/dev/null
  cmake --build --preset windows --target love_predict_win32 love_bench_wine_minimal_window \
    love_bench_wine_minimal_window_themed love_bench_wine_designed_window
  cmake --preset release -DLOVE_BUILD_BENCH=ON >/dev/null
  cmake --build --preset release --target love_bench_wine_startup
  exec tests/e2e/with-desktop.sh -- bash "$0" --inside "${1:-31}"
fi

rounds=$2
export WINEPREFIX="$root/$out/prefix" WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  "$wine" wineboot --init
  /usr/lib/wine/wineserver -w
  "$wine" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Tahoma /t REG_SZ /d Loma /f >/dev/null
  /usr/lib/wine/wineserver -w
fi
# One wineserver, and Wine's own services, for all the rounds.
/usr/lib/wine/wineserver -p
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true' EXIT
"$wine" wineboot >/dev/null 2>&1 || true
cp build/windows/win32/love-predict.exe "$out/love-predict.exe"
cd "$out"
echo "cores (nproc): $(nproc), load average: $(cut -d' ' -f1-3 /proc/loadavg)"
"$root/build/release/bench/love_bench_wine_startup" "$wine" "$rounds" love-predict.exe minimal-window.exe \
  minimal-window-themed.exe -- designed-window.exe
