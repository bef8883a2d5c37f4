# shellcheck shell=bash
# What the end-to-end scripts share: their private X session (xsession.sh), the check for the
# tools they need, and the start of the program under test. Source this file.

e2e_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/xsession.sh
source "$e2e_dir/../../scripts/xsession.sh"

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
