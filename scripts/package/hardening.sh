# shellcheck shell=bash
# check_hardening BINARY REPORT: hardening-check on a shipped program, its report written to
# REPORT; a finding is a fail (scripts/failures.sh). Source this file.
#
# A program is marked for control-flow protection only if every object linked into it is, the C
# start-up file included: that test is skipped while the start-up file is not marked, and the
# compile commands show -fcf-protection instead. Branch protection (BTI and PAC) is an AArch64
# mark, which hardening-check 2.25 asks of every program: Debian's own programs have it only
# where the start-up file has it.
check_hardening() {
    local binary=$1 report=$2
    local skips=() scrt1 help
    scrt1=$(c++ -print-file-name=Scrt1.o)
    readelf -n "$scrt1" 2>/dev/null | grep -q 'x86 feature: IBT, SHSTK' || skips+=(--nocfprotection)
    # (Read whole before grep: grep -q stops reading early, and pipefail counts the writer's
    # SIGPIPE.)
    help=$(hardening-check --help 2>&1 || true)
    if [[ $help == *--nobranchprotection* ]]; then
        [[ $(readelf -n "$scrt1" 2>/dev/null) == *'AArch64 feature: BTI, PAC'* ]] \
            || skips+=(--nobranchprotection)
    fi
    hardening-check ${skips[@]+"${skips[@]}"} "$binary" >"$report" 2>&1 \
        || fail "hardening-check ${skips[*]}: $(cat "$report")"
}
