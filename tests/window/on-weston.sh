#!/usr/bin/env bash
# Runs one window test on Wayland: Qt's wayland platform on a weston of its own (headless
# backend, CPU renderer), listening on a socket in a private XDG_RUNTIME_DIR. No X server: only
# xsession.sh's private directory, its stopping of what was started by process id (also when the
# test fails or is interrupted) and its waiting.
#   on-weston.sh TEST [ARGS...]
# TUVO_WESTON_SCALE gives the output a scale of its own, as a compositor's display setting does;
# TUVO_WESTON_SIZE=WxH sizes the output (1280x1024); TUVO_WESTON_DEBUG=1 lets clients take
# screenshots (weston-screenshooter).
set -euo pipefail
command -v weston >/dev/null || { echo "weston missing: install scripts/deps/qt.txt" >&2; exit 1; }
# shellcheck source=scripts/xsession.sh
source "$(dirname "$0")/../../scripts/xsession.sh"

export XDG_RUNTIME_DIR=$xs_tmp/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket=tuvo-wayland
size=${TUVO_WESTON_SIZE:-1280x1024}
options=(--backend=headless-backend.so --socket="$socket" --width="${size%x*}" --height="${size#*x}"
    --use-pixman --idle-time=0 --no-config)
[[ -n ${TUVO_WESTON_SCALE:-} ]] && options+=(--scale="$TUVO_WESTON_SCALE")
[[ ${TUVO_WESTON_DEBUG:-} == 1 ]] && options+=(--debug)
weston "${options[@]}" >"$xs_tmp/weston.log" 2>&1 </dev/null &
weston_pid=$!
xs_pids+=("$weston_pid")

# The socket appears once weston listens; clients that connect then wait for its loop.
weston_failed() {
    cat "$xs_tmp/weston.log" >&2
    echo "weston did not start" >&2
    exit 1
}
weston_listens() {
    kill -0 "$weston_pid" 2>/dev/null || weston_failed
    [[ -S $XDG_RUNTIME_DIR/$socket ]]
}
xs_wait_until 30 weston_listens || weston_failed

export WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland
unset DISPLAY
# Headless weston has no seat. Qt's Wayland text input then dereferences the missing input
# device as the focus moves (Qt 6.4), so the tests use the compose input context, as a desktop
# without an input method does.
export QT_IM_MODULE=compose
"$@"
