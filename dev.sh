#!/usr/bin/env bash
# Sets up a Debian or Ubuntu machine for TUVO Calc and builds it.
#   ./dev.sh run    install what building needs, build, start TUVO Calc
#   ./dev.sh test   install everything the tests need, build, run every test stage
#   ./dev.sh deps   install everything the tests need, and nothing more
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD

usage() { echo "usage: $0 run|test|deps" >&2; exit 2; }
[ $# -eq 1 ] || usage

# The packages are listed in scripts/deps/*.txt, one per line: build*.txt is what building and
# running the program needs, every other list is for the tests (scripts/deps/README.md).
install_missing() {
    local -a wanted missing=()
    mapfile -t wanted < <(cat "$@" | sed -e 's/#.*//' -e 's/[[:space:]]//g' | sed '/^$/d' | sort -u)
    local entry pkg
    for entry in "${wanted[@]}"; do
        installed_any "$entry" || missing+=("$entry")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update
    # Named before apt-get stops at the first: each package this release's archive lacks, with
    # the list that asks for it. "a|b" is the first of a and b that the archive has.
    local -a absent=() chosen=()
    for entry in "${missing[@]}"; do
        pkg=$(first_in_archive "$entry") && chosen+=("$pkg") || absent+=("$entry")
    done
    if [ ${#absent[@]} -ne 0 ]; then
        local release
        release=$(. /etc/os-release && echo "${PRETTY_NAME:-this system}")
        for entry in "${absent[@]}"; do
            echo "dev.sh: $release's package archive has no package '$entry'" \
                "(named in $(lists_naming "$entry" "$@"))" >&2
        done
        exit 1
    fi
    # Other installs on the machine hold dpkg's lock for a while: wait for it rather than fail.
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y \
        --no-install-recommends "${chosen[@]}"
}

# Whether ENTRY ("a" or "a|b") is installed: its first package that is, unless an earlier one
# is known to this release's archive (and so is the one wanted).
installed_any() {
    local pkg
    local -a alternatives
    IFS='|' read -ra alternatives <<<"$1"
    local i
    for ((i = 0; i < ${#alternatives[@]}; i++)); do
        pkg=${alternatives[i]}
        dpkg-query -W -f='${db:Status-Status}\n' "$pkg" 2>/dev/null | grep -qx installed && return 0
        ((i + 1 < ${#alternatives[@]})) && in_archive "$pkg" && return 1
    done
    return 1
}

# The first package of ENTRY ("a" or "a|b") that the archive has.
first_in_archive() {
    local pkg
    local -a alternatives
    IFS='|' read -ra alternatives <<<"$1"
    for pkg in "${alternatives[@]}"; do
        in_archive "$pkg" && { echo "$pkg"; return 0; }
    done
    return 1
}

# Whether the archive has PKG, as a package of its own or as one that another package provides.
in_archive() {
    local policy provides
    policy=$(LC_ALL=C apt-cache policy "$1" 2>/dev/null)
    grep -q '^  Candidate: [^(]' <<<"$policy" && return 0
    provides=$(LC_ALL=C apt-cache showpkg "$1" 2>/dev/null | sed -n '/^Reverse Provides:/,$p')
    [ "$(wc -l <<<"$provides")" -gt 1 ]
}

# The lists among FILES... that name PKG.
lists_naming() {
    local pkg=$1
    shift
    awk -v pkg="$pkg" '{ sub(/#.*/, ""); gsub(/[[:space:]]/, "") } $0 == pkg { print FILENAME; nextfile }' \
        "$@" | paste -sd ' '
}

# Runs a stage with its output (both streams) in LOG, shown as it comes. The stage writes to the
# file, not to a pipe: a server a stage leaves running with its output open would keep a pipe's
# reader waiting for ever. tail follows the file until `streaming_until` ends, and then shows
# what is left; that stand-in ends when told to, or with this script, however it ends.
run_stage() {
    local stage=$1 log=$2 rc=0
    : >"$log"
    tail -f --pid=$$ /dev/null </dev/null >/dev/null 2>&1 &
    streaming_until=$!
    tail -n +1 -f --pid="$streaming_until" "$log" </dev/null &
    streamer=$!
    bash "$stage" >>"$log" 2>&1 || rc=$?
    stop_streaming
    return "$rc"
}
stop_streaming() {
    [ -n "${streaming_until:-}" ] || return 0
    kill "$streaming_until" 2>/dev/null
    wait "$streamer" 2>/dev/null
    streaming_until=
}

# What failed in a stage, from its LOG: ctest's list of failed tests and the end of each one's
# output (the test presets show a failed test's output after its result line), or, where no
# test failed, the stage's own FAIL lines, or else the end of its output.
digest() {
    local name=$1 log=$2
    echo "=== $name failed: the digest (the whole output: ${log#"$root"/})"
    # The lines that tell a failure in a test's output: ours, GoogleTest's, Qt Test's, a
    # sanitizer's.
    local failure='(^|[[:space:]])(FAIL|FATAL)[:[:space:]]|^\[  FAILED  \]|^FAIL!|^==[0-9]+==ERROR|runtime error:'
    awk -v lines=40 -v failure="$failure" '
        function result_line() { return $0 ~ /^ *([0-9]+\/[0-9]+ )?Test +#[0-9]+: / }
        function show(test,    last, first, what, i, n) {
            for (last = count[test]; last > 0 && out[test, last] == ""; last--) {}
            first = last > lines ? last - lines + 1 : 1
            what = first > 1 ? "the last " lines " lines of its output" : "its output"
            print "--- " test " (" result[test] "): " what
            # A report longer than that (a sanitizer'"'"'s, say) says what it is at its start.
            n = 0
            for (i = 1; i < first && n < 10; i++)
                if (out[test, i] ~ failure && ++n) print "  (line " i ") " out[test, i]
            for (i = first; i <= last; i++) print out[test, i]
        }
        # The block after a failed result line is that test'"'"'s output, up to the next line of
        # ctest'"'"'s own.
        result_line() || /^ +Start +[0-9]+: / || /^[0-9]+% tests passed/ { test = "" }
        result_line() && /\*\*\*/ {
            test = $0
            sub(/^ *([0-9]+\/[0-9]+ )?Test +#[0-9]+: /, "", test)
            sub(/ .*/, "", test)
            if (!(test in count)) order[++tests] = test
            result[test] = $0
            sub(/.*\*\*\*/, "", result[test])
            gsub(/ +/, " ", result[test])
            count[test] = 0
            next
        }
        test != "" { out[test, ++count[test]] = $0 }
        /^The following tests FAILED:/ { listing = 1; list = list "ctest: " $0 "\n"; next }
        listing && /^[[:space:]]+[0-9]+ - / { list = list $0 "\n"; next }
        { listing = 0 }
        $0 ~ failure { fails[++nfails] = $0 }
        { tail[NR % lines] = $0 }
        END {
            for (i = 1; i <= tests; i++) show(order[i])
            if (list != "") printf "%s", list
            if (tests > 0 || list != "") exit
            if (nfails > 0) {
                print "--- its FAIL lines"
                for (i = nfails > lines ? nfails - lines + 1 : 1; i <= nfails; i++) print fails[i]
                exit
            }
            print "--- the end of its output"
            for (i = NR > lines ? NR - lines + 1 : 1; i <= NR; i++) print tail[i % lines]
        }' "$log"
}

case "$1" in
run)
    install_missing scripts/deps/build*.txt
    cmake --preset app >/dev/null
    cmake --build --preset app
    exec "$root/build/app/TUVOCalc"
    ;;
deps)
    install_missing scripts/deps/*.txt
    ;;
test)
    install_missing scripts/deps/*.txt
    # Every stage runs, so one failure does not hide another; the summary names the failed ones
    # and the digest after it what failed in each, so that the end of the output tells the cause.
    # Each stage's whole output is also kept in build/test-logs/STAGE.log.
    logs=$root/build/test-logs
    mkdir -p "$logs"
    trap stop_streaming EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    passed=0
    failed=()
    for stage in scripts/test.d/*.sh; do
        name=${stage##*/}
        name=${name%.sh}
        # TUVO_STAGES, where set, names the stages to run ("10-debug 60-windows").
        if [ -n "${TUVO_STAGES:-}" ] && [[ " $TUVO_STAGES " != *" $name "* ]]; then
            echo "=== $name.sh not run (TUVO_STAGES)"
            continue
        fi
        echo "=== $name.sh"
        start=$SECONDS
        if run_stage "$stage" "$logs/$name.log"; then
            passed=$((passed + 1))
            echo "=== $name.sh passed ($((SECONDS - start)) s)"
        else
            failed+=("$name")
            echo "=== $name.sh FAILED ($((SECONDS - start)) s)"
        fi
    done
    echo "stages: $passed passed, ${#failed[@]} failed${failed:+ (${failed[*]})}"
    for name in "${failed[@]}"; do
        digest "$name" "$logs/$name.log"
    done
    # Ends here: bash reads a script as it runs, and a checkout during a run may change this file.
    exit $((${#failed[@]} > 0))
    ;;
*)
    usage
    ;;
esac
