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
    local pkg
    for pkg in "${wanted[@]}"; do
        dpkg-query -W -f='${db:Status-Status}\n' "$pkg" 2>/dev/null | grep -qx installed \
            || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update
    # Named before apt-get stops at the first: each package this release's archive lacks, with
    # the list that asks for it.
    local -a absent=()
    for pkg in "${missing[@]}"; do
        in_archive "$pkg" || absent+=("$pkg")
    done
    if [ ${#absent[@]} -ne 0 ]; then
        local release
        release=$(. /etc/os-release && echo "${PRETTY_NAME:-this system}")
        for pkg in "${absent[@]}"; do
            echo "dev.sh: $release's package archive has no package '$pkg'" \
                "(named in $(lists_naming "$pkg" "$@"))" >&2
        done
        exit 1
    fi
    # Other installs on the machine hold dpkg's lock for a while: wait for it rather than fail.
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y \
        --no-install-recommends "${missing[@]}"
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
    # Every stage runs, so one failure does not hide another; the summary names the failed ones.
    passed=0
    failed=()
    for stage in scripts/test.d/*.sh; do
        name=${stage##*/}
        # TUVO_STAGES, where set, names the stages to run ("10-debug 60-windows").
        if [ -n "${TUVO_STAGES:-}" ] && [[ " $TUVO_STAGES " != *" ${name%.sh} "* ]]; then
            echo "=== $name not run (TUVO_STAGES)"
            continue
        fi
        echo "=== $name"
        start=$SECONDS
        if bash "$stage"; then
            passed=$((passed + 1))
            echo "=== $name passed ($((SECONDS - start)) s)"
        else
            failed+=("${name%.sh}")
            echo "=== $name FAILED ($((SECONDS - start)) s)"
        fi
    done
    echo "stages: $passed passed, ${#failed[@]} failed${failed:+ (${failed[*]})}"
    [ ${#failed[@]} -eq 0 ]
    ;;
*)
    usage
    ;;
esac
