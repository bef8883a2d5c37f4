#!/usr/bin/env bash
# Runs one window test on the X11 platform, in an Xvfb of its own on a free display number.
#   on-xvfb.sh TEST [ARGS...]
set -euo pipefail
fifo_dir=$(mktemp -d)
trap 'rm -rf "$fifo_dir"' EXIT
mkfifo "$fifo_dir/display"
# -displayfd picks a free display number and writes it once the server is ready; -noreset keeps
# the server up between the QApplications a test program makes one after another.
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1024x768x24 3>"$fifo_dir/display" >/dev/null 2>&1 &
xvfb=$!
stop() { kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; rm -rf "$fifo_dir"; }
trap stop EXIT
read -r display <"$fifo_dir/display"
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$@"
