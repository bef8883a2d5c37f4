#!/usr/bin/env bash
# Sets up a Debian or Ubuntu machine for TUVO Calc and builds it.
#   ./dev.sh run    install what is missing, build, start TUVO Calc
#   ./dev.sh test   install what is missing, build, run every test
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD

usage() { echo "usage: $0 run|test" >&2; exit 2; }
[ $# -eq 1 ] || usage

# Every package a build or a test needs is listed in scripts/deps/*.txt, one per line.
install_missing() {
    local -a wanted missing=()
    mapfile -t wanted < <(cat scripts/deps/*.txt | sed -e 's/#.*//' -e 's/[[:space:]]//g' | sed '/^$/d' | sort -u)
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

build() {
    cmake --preset "$1" >/dev/null
    cmake --build --preset "$1"
}

case "$1" in
run)
    install_missing
    build debug
    exec "$root/build/debug/TUVOCalc"
    ;;
test)
    install_missing
    # Each stage is a script of its own; the first failure stops the run.
    passed=0
    for stage in scripts/test.d/*.sh; do
        echo "=== ${stage##*/}"
        bash "$stage"
        passed=$((passed + 1))
    done
    echo "stages: $passed passed, 0 failed"
    ;;
*)
    usage
    ;;
esac
