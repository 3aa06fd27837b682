#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command on a private headless Wayland desktop: the sway compositor
# (no X server, no input devices, software rendering) and a session D-Bus,
# then tears it all down.
#
#   with-sway.sh [--copy FILE]... -- COMMAND [ARG...]
#
# sway refuses to run as root, so as root the desktop and the command run as
# an unprivileged user made for the purpose (created once, then reused). That
# user may not be able to read the build tree (CI builds as root wherever it
# likes): each --copy FILE is copied into a private folder the user owns, and
# @NAME in the command stands for the copy of the file called NAME.
# What a test keeps of a timeout (tests/e2e/desktop.py) is copied out to
# $LOVE_E2E_KEEP, else /tmp/love-predict-e2e-kept, when the desktop ends.
set -euo pipefail

copies=()
while [ $# -gt 0 ]; do
  case "$1" in
    --copy) copies+=("$2"); shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: $0 [--copy FILE]... -- COMMAND..." >&2; exit 2; }

user=$(id -un)
if [ "$(id -u)" = 0 ]; then
  user=love-predict-e2e
  if ! id -u "$user" >/dev/null 2>&1; then
    # Another run may be creating it at the same moment: fine if it exists then.
    useradd --system --user-group --no-create-home --home-dir /nonexistent \
      --shell /usr/sbin/nologin "$user" 2>/dev/null || id -u "$user" >/dev/null
  fi
fi

work=$(mktemp -d /tmp/love-predict-sway.XXXXXX)
keep=${LOVE_E2E_KEEP:-/tmp/love-predict-e2e-kept}
session_pid=
cleanup() {
  if [ -n "$session_pid" ]; then kill "$session_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  local kept=("$work"/kept/*)
  if [ -e "${kept[0]}" ]; then
    mkdir -p "$keep"
    cp "${kept[@]}" "$keep/"
    echo "with-sway: the test kept ${kept[*]##*/} in $keep" >&2
  fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/files" "$work/home" "$work/runtime" "$work/kept"
for file in "${copies[@]}"; do
  cp -p "$file" "$work/files/"
done
args=()
for arg in "$@"; do
  if [[ $arg == @* ]]; then arg="$work/files/${arg#@}"; fi
  args+=("$arg")
done
# XDG_RUNTIME_DIR must belong to the user and be private to them.
chmod 700 "$work" "$work/runtime"
chown -R "$user:" "$work"

cat >"$work/sway.config" <<'CONFIG'
# A bare desktop: one output, no X server, no bar, no key bindings.
output HEADLESS-1 resolution 1024x768
xwayland disable
CONFIG

# The sanitizers' settings go through; a suppressions file is copied too.
sanitizer_env=()
for name in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
  value=${!name:-}
  [ -n "$value" ] || continue
  if [[ $value =~ (^|:)suppressions=([^:]*) ]]; then
    suppressions=${BASH_REMATCH[2]}
    cp "$suppressions" "$work/files/$name.supp"
    value=${value/suppressions=$suppressions/suppressions=$work/files/$name.supp}
  fi
  # Qt's Wayland plugin leaks at exit through unloaded plugins, which only a
  # full unwind traces back to a library that the suppressions can name.
  if [ "$name" = ASAN_OPTIONS ]; then value+=":fast_unwind_on_malloc=0"; fi
  sanitizer_env+=("$name=$value")
done
chown -R "$user:" "$work/files"

as_user=()
if [ "$(id -u)" = 0 ]; then as_user=(runuser -u "$user" --); fi
# The session's environment is built from scratch, as a login would.
"${as_user[@]}" env -i PATH="$PATH" HOME="$work/home" USER="$user" \
  LANG="${LANG:-C.UTF-8}" XDG_RUNTIME_DIR="$work/runtime" LOVE_E2E_KEEP="$work/kept" \
  WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman "${sanitizer_env[@]}" \
  dbus-run-session -- bash -c '
    set -euo pipefail
    work=$1; shift
    sway --config "$work/sway.config" >"$work/sway.log" 2>&1 &
    sway_pid=$!
    trap "kill $sway_pid 2>/dev/null || true; wait" EXIT
    socket=
    for _ in $(seq 100); do
      for path in "$XDG_RUNTIME_DIR"/wayland-*; do
        if [ -S "$path" ]; then socket=${path##*/}; break; fi
      done
      [ -n "$socket" ] && break
      sleep 0.1
    done
    if [ -z "$socket" ]; then
      echo "with-sway: sway did not start" >&2; cat "$work/sway.log" >&2; exit 1
    fi
    export WAYLAND_DISPLAY=$socket
    SWAYSOCK=
    for path in "$XDG_RUNTIME_DIR"/sway-ipc.*.sock; do
      if [ -S "$path" ]; then SWAYSOCK=$path; break; fi
    done
    export SWAYSOCK
    # A keyboard that stays plugged in, as on any user'"'"'s machine: without
    # one the seat loses its keyboard each time a wtype run ends, and the
    # window its focus with it.
    wtype -s 86400000 &
    keyboard_pid=$!
    trap "kill $keyboard_pid $sway_pid 2>/dev/null || true; wait" EXIT
    "$@"
  ' with-sway "$work" "${args[@]}" &
session_pid=$!
wait "$session_pid"
