#!/usr/bin/env bash
# TUVOCalc where no display can be opened: one line naming the program and what it tried, exit
# code 1, no abort (which would leave a core dump).
#   no_display.sh PATH/TO/TUVOCalc
set -uo pipefail
program=$1
runtime=$(mktemp -d "${TMPDIR:-/tmp}/tuvo-nodisplay.XXXXXX")
trap 'rm -rf "$runtime"' EXIT
mkdir -m 700 "$runtime/xdg"

# A display number no X server listens on.
free_display=4711
while [[ -e /tmp/.X11-unix/X$free_display || -e /tmp/.X$free_display-lock ]]; do
    ((++free_display))
done

failures=0
# run NAME EXPECTED-IN-LINE [VAR=VALUE...]
run() {
    local name=$1 expected=$2
    shift 2
    local out rc lines
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u QT_QPA_PLATFORM \
        XDG_RUNTIME_DIR="$runtime/xdg" XAUTHORITY=/dev/null "$@" "$program" </dev/null 2>&1)
    rc=$?
    lines=$(printf '%s\n' "$out" | wc -l)
    if [[ $rc -ne 1 || $lines -ne 1 || $out != "TUVOCalc: cannot open a display"* \
        || $out != *"$expected"* ]]; then
        printf 'FAIL %s: exit code %s, %s line(s):\n%s\n' "$name" "$rc" "$lines" "$out" >&2
        ((++failures))
    else
        printf 'ok   %s: %s\n' "$name" "$out"
    fi
}

run nothing-set "(tried DISPLAY not set, WAYLAND_DISPLAY not set, QT_QPA_PLATFORM not set)"
run unreachable-display "DISPLAY=:$free_display," DISPLAY=":$free_display"
run unreachable-x11 "QT_QPA_PLATFORM=xcb)" DISPLAY=":$free_display" QT_QPA_PLATFORM=xcb
run unreachable-wayland "WAYLAND_DISPLAY=no-such-socket" WAYLAND_DISPLAY=no-such-socket \
    QT_QPA_PLATFORM=wayland
run unknown-platform "QT_QPA_PLATFORM=no-such-platform)" QT_QPA_PLATFORM=no-such-platform
exit $((failures > 0))
