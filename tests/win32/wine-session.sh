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

fatal() {
    echo "FATAL: $*" >&2
    exit 1
}
