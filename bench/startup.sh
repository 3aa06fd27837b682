#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start-up of love-predict against the one-label windows and the bare window
# description, on X11 (a private Xvfb desktop with openbox) and on Wayland
# (headless sway), from the release tree that bench/run.sh builds. The
# argument is the number of rounds (default 40).
#
#   bash bench/startup.sh [ROUNDS]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
rounds=${1:-40}
b=build/release/bench/startup
cmake --build --preset release --target love_bench_startup >/dev/null

# Targets, against the baseline named: time ratio, then peak RSS in MB over it.
programs=(love_bench_minimal_window love_bench_minimal_thai_window:1.10:1.5
          love_bench_bare_form:1.02)
x11=()
wayland=()
for program in "${programs[@]}"; do
  x11+=("$b/$program")
  wayland+=("@$program")
done

tests/e2e/with-desktop.sh -- "$b/love_bench_startup" "$b/liblove_bench_ready_hook.so" \
  "$rounds" X11 "${x11[@]}" build/release/app/love-predict

# sway runs as an unprivileged user when run as root: the programs go as copies.
copies=(--copy "$b/love_bench_startup" --copy "$b/liblove_bench_ready_hook.so"
        --copy build/release/app/love-predict)
for program in "${programs[@]}"; do copies+=(--copy "$b/${program%%:*}"); done
tests/e2e/with-sway.sh "${copies[@]}" -- @love_bench_startup @liblove_bench_ready_hook.so \
  "$rounds" Wayland "${wayland[@]}" @love-predict
