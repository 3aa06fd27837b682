#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command on a private desktop: a fresh Xvfb display with the openbox
# window manager (without one, a Qt window never becomes active and typed keys
# are lost) and a session D-Bus, then tears it all down.
#
#   with-desktop.sh [--size WxH] [--dpi N] [--no-window-manager] -- COMMAND [ARG...]
#
# --no-window-manager leaves openbox out, for tests of a bare X server.
set -euo pipefail

size=1024x768
dpi=96
window_manager=1
while [ $# -gt 0 ]; do
  case "$1" in
    --size) size=$2; shift 2 ;;
    --dpi) dpi=$2; shift 2 ;;
    --no-window-manager) window_manager=; shift ;;
    --) shift; break ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: $0 [--size WxH] [--dpi N] -- COMMAND..." >&2; exit 2; }

work=$(mktemp -d)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# -displayfd lets Xvfb pick a free display number, so tests can run in parallel.
Xvfb -displayfd 3 -screen 0 "${size}x24" -dpi "$dpi" -nolisten tcp -noreset \
  3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "with-desktop: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"
unset WAYLAND_DISPLAY

# A Thai user's keyboard: English and Thai layouts, as Thai desktops set it
# up. With Thai keysyms in the keymap, xdotool types them as a user does, by
# key and layout; without them it binds a spare key for each keystroke and
# restores it at once, and a program that reads the changed keymap late (a
# loaded machine) gets the restored one and loses the keystroke.
setxkbmap -layout us,th

if [ -n "$window_manager" ]; then
  openbox --sm-disable --startup "touch $work/wm-ready" >"$work/openbox.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    [ -e "$work/wm-ready" ] && break
    sleep 0.1
  done
  [ -e "$work/wm-ready" ] || { echo "with-desktop: openbox did not start" >&2; cat "$work/openbox.log" >&2; exit 1; }
fi

dbus-run-session -- "$@"
