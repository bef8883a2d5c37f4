#!/usr/bin/env bash
# Runs one window test on Wayland: Qt's wayland platform on a weston of its own (headless
# backend, CPU renderer), listening on a socket in a private XDG_RUNTIME_DIR. Weston is stopped
# by its process id on exit, also when the test fails or is interrupted.
#   on-weston.sh TEST [ARGS...]
# TUVO_WESTON_SCALE gives the output a scale of its own, as a compositor's display setting does;
# TUVO_WESTON_SIZE=WxH sizes the output (1280x1024); TUVO_WESTON_DEBUG=1 lets clients take
# screenshots (weston-screenshooter).
set -euo pipefail
command -v weston >/dev/null || { echo "weston missing: install scripts/deps/qt.txt" >&2; exit 1; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/tuvo-wayland.XXXXXX")
weston_pid=
cleanup() {
    if [[ -n $weston_pid ]]; then
        kill "$weston_pid" 2>/dev/null || true
        wait "$weston_pid" 2>/dev/null || true
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

export XDG_RUNTIME_DIR=$tmp/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket=tuvo-wayland
size=${TUVO_WESTON_SIZE:-1280x1024}
options=(--backend=headless-backend.so --socket="$socket" --width="${size%x*}" --height="${size#*x}"
    --use-pixman --idle-time=0 --no-config)
[[ -n ${TUVO_WESTON_SCALE:-} ]] && options+=(--scale="$TUVO_WESTON_SCALE")
[[ ${TUVO_WESTON_DEBUG:-} == 1 ]] && options+=(--debug)
weston "${options[@]}" >"$tmp/weston.log" 2>&1 </dev/null &
weston_pid=$!

# The socket appears once weston listens; clients that connect then wait for its loop.
tries=600
until [[ -S $XDG_RUNTIME_DIR/$socket ]]; do
    if ! kill -0 "$weston_pid" 2>/dev/null || ((--tries == 0)); then
        cat "$tmp/weston.log" >&2
        echo "weston did not start" >&2
        exit 1
    fi
    sleep 0.05
done

export WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland
unset DISPLAY
# Headless weston has no seat. Qt's Wayland text input then dereferences the missing input
# device as the focus moves (Qt 6.4), so the tests use the compose input context, as a desktop
# without an input method does.
export QT_IM_MODULE=compose
"$@"
