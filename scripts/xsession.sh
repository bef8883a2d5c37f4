# shellcheck shell=bash
# A private X session for one script: an Xvfb on a display number the server picks itself
# (-displayfd, so parallel runs and other servers on the machine never collide) and, if asked, a
# window manager. Everything started here is stopped on exit, by its own process id, also when
# the script fails or is interrupted. Source this file; xs_start_x sets DISPLAY. A script with
# things of its own to undo defines xs_before_cleanup, which runs first, while X is still up.

xs_tmp=$(mktemp -d "${TMPDIR:-/tmp}/tuvo-x.XXXXXX")
xs_pids=()

xs_cleanup() {
    local i pid
    for ((i = ${#xs_pids[@]} - 1; i >= 0; i--)); do
        pid=${xs_pids[i]}
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${xs_pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$xs_tmp"
}
xs_exit() {
    if declare -F xs_before_cleanup >/dev/null; then
        xs_before_cleanup || true
    fi
    xs_cleanup
}
trap xs_exit EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Runs "$@" every 50 ms until it succeeds or SECONDS seconds have gone by.
xs_wait_until() {
    local seconds=$1
    shift
    local tries=$((seconds * 20))
    until "$@"; do
        ((--tries > 0)) || return 1
        sleep 0.05
    done
}

# No auto-repeat (-r): a loaded machine may stall xdotool between a key's press and release, and
# a repeated Tab or Enter would then do more than the script said. XS_SCREEN sets the screen's
# size (1280x1024).
xs_start_x() {
    Xvfb -displayfd 3 -screen 0 "${XS_SCREEN:-1280x1024}x24" -nolisten tcp -noreset -r \
        3>"$xs_tmp/display" >"$xs_tmp/xvfb.log" 2>&1 &
    xs_pids+=($!)
    # The number is written, with a newline, once the server accepts connections.
    if ! xs_wait_until 30 grep -q '^[0-9][0-9]*$' "$xs_tmp/display"; then
        cat "$xs_tmp/xvfb.log" >&2
        echo "Xvfb did not start" >&2
        return 1
    fi
    DISPLAY=":$(cat "$xs_tmp/display")"
    export DISPLAY
    # Our programs talk to this server only, through Qt's X11 platform.
    unset WAYLAND_DISPLAY XAUTHORITY
    export QT_QPA_PLATFORM=xcb
    export XDG_RUNTIME_DIR="$xs_tmp/runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
}

xs_wm_running() {
    local check
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) && [[ $check == *"window id"* ]]
}

# openbox, with its stock settings unless a configuration file is given: it gives new windows the
# focus, honours the position a program asks for, and closes the active window on Alt+F4.
# shellcheck disable=SC2120 # the configuration file is optional
xs_start_wm() {
    local config=()
    [[ $# -gt 0 ]] && config=(--config-file "$1")
    openbox --sm-disable "${config[@]}" >"$xs_tmp/openbox.log" 2>&1 &
    xs_pids+=($!)
    if ! xs_wait_until 30 xs_wm_running; then
        cat "$xs_tmp/openbox.log" >&2
        echo "openbox did not start" >&2
        return 1
    fi
}
