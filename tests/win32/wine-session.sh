# shellcheck shell=bash
# What the Windows programs' tests under Wine share: the private X session (xsession.sh), a Wine
# prefix of their own (wine-prefix.sh), and their order of ending: the program under test, then
# Wine, then the X server it draws on. Source this file, and keep the process id of the program
# under test in `wine_pid` while it runs.

win32_tests_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/xsession.sh
source "$win32_tests_dir/../../scripts/xsession.sh"
# shellcheck source=scripts/windows/wine-prefix.sh
source "$win32_tests_dir/../../scripts/windows/wine-prefix.sh"
# shellcheck source=scripts/failures.sh
source "$win32_tests_dir/../../scripts/failures.sh"
# shellcheck disable=SC2034 # for the sourcing script: where it keeps its files
work=$xs_tmp
wine_pid=

xs_before_cleanup() {
    [ -n "$wine_pid" ] && kill "$wine_pid" 2>/dev/null
    tuvo_wine_cleanup
    return 0
}

# Waits, bounded, for a Wine program started in the background and sets `wine_rc` to its exit
# code. One that has not ended by then (a page nobody answered, a program that missed its close)
# is not waited for in vain: every program in the prefix is ended, so that what follows starts
# alone, and it returns 1.
#   wine_wait PID SECONDS
wine_wait() {
    local pid=$1
    wine_rc=0
    if xs_wait_until "$2" wine_ended "$pid"; then
        wait "$pid" || wine_rc=$?
        return 0
    fi
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    wait "$pid" 2>/dev/null
    wine_rc=
    # Its services started again as the prefix's were, with their output discarded.
    wineserver -p
    wine cmd /c exit >/dev/null 2>&1 </dev/null
    return 1
}
wine_ended() { ! kill -0 "$1" 2>/dev/null; }

fatal() {
    echo "FATAL: $*" >&2
    exit 1
}
