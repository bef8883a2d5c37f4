# shellcheck shell=bash
# What the end-to-end scripts share: their private X session (xsession.sh), the check for the
# tools they need, the start of the program under test, and how a check or a failure is told.
# Source this file.

e2e_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/xsession.sh
source "$e2e_dir/../../scripts/xsession.sh"
# shellcheck source=scripts/failures.sh
source "$e2e_dir/../../scripts/failures.sh"

missing=()

# need_tools TOOL...: notes in `missing` each TOOL that is not a command.
need_tools() {
    local tool
    for tool; do
        command -v "$tool" >/dev/null || missing+=("$tool")
    done
}

# Ends the script if anything is in `missing`.
end_if_missing() {
    ((${#missing[@]} > 0)) || return 0
    # CI installs scripts/deps/*.txt, so there a missing tool is a broken set-up, not a skip.
    if [[ ${CI:-} == true ]]; then
        echo "FAIL: missing ${missing[*]} (listed in scripts/deps/e2e.txt)" >&2
        exit 1
    fi
    echo "SKIP: missing ${missing[*]}; install the packages in scripts/deps/e2e.txt"
    exit 77
}

# start_program PROGRAM: PROGRAM in the background, its output in $xs_tmp/app.log, its process id
# in $app and stopped with the session.
start_program() {
    # In a sanitizer build, leaks in our code still end the program with a failure; those of the
    # system libraries below it that never free on purpose do not.
    LSAN_OPTIONS="suppressions=$e2e_dir/lsan.supp:print_suppressions=0:fast_unwind_on_malloc=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
        "$1" </dev/null >"$xs_tmp/app.log" 2>&1 &
    app=$!
    xs_pids+=("$app")
}

# The logs that `die` shows, each $xs_tmp/NAME.log by its NAME; a script adds its own.
e2e_logs=(app)

# die MESSAGE...: a failure that ends the script, with the logs that tell why.
die() {
    local log
    echo "FAIL: $*" >&2
    for log in "${e2e_logs[@]}"; do
        [[ -s $xs_tmp/$log.log ]] && { echo "--- $log.log:" >&2; cat "$xs_tmp/$log.log" >&2; }
    done
    exit 1
}

# expect WHAT WANT GOT: one check, counted by scripts/failures.sh's `fail` when GOT is not WANT.
expect() {
    local what=$1 want=$2 got=$3
    if [[ $got == "$want" ]]; then
        echo "ok   $what: '$got'"
    else
        fail "$what: expected '$want', got '$got'"
    fi
}

app_ended() { ! kill -0 "$app" 2>/dev/null; }

# expect_end_after WHAT: the program ends within 60 s of WHAT, with exit code 0.
expect_end_after() {
    xs_wait_until 60 app_ended || die "TUVOCalc did not end after $1"
    local status=0
    wait "$app" || status=$?
    expect "exit code after $1" 0 "$status"
}

# end_checks: the script's end, with the program's output and the count of failed checks if any.
end_checks() {
    if ((failures > 0)); then
        echo "--- TUVOCalc's output:" >&2
        cat "$xs_tmp/app.log" >&2
        echo "$failures check(s) failed" >&2
        exit 1
    fi
    echo "all checks passed"
}
