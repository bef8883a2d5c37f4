#!/usr/bin/env bash
# Sets up a Debian or Ubuntu machine for TUVO Calc and builds it.
#   ./dev.sh run    install what building needs, build, start TUVO Calc
#   ./dev.sh test   install everything the tests need, build, run every test stage
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD

usage() { echo "usage: $0 run|test" >&2; exit 2; }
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
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends \
        "${missing[@]}"
}

case "$1" in
run)
    install_missing scripts/deps/build*.txt
    cmake --preset app >/dev/null
    cmake --build --preset app
    exec "$root/build/app/TUVOCalc"
    ;;
test)
    install_missing scripts/deps/*.txt
    # Every stage runs, so one failure does not hide another; the summary names the failed ones.
    passed=0
    failed=()
    for stage in scripts/test.d/*.sh; do
        name=${stage##*/}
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
