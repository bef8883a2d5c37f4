#!/usr/bin/env bash
# The whole test command once more in a Debian 13 (trixie) root (scripts/debian13-root.sh): Qt
# 6.8, GCC 14, clang 19 and Wine 10 beside this machine's release. The root is made on the first
# run and kept under build/debian13 for the next; what the package lists ask for is installed in
# it with the network, then every stage runs there without one. Needs root.
set -euo pipefail
cd "$(dirname "$0")/../.."

# The run inside the root runs this stage too: there it has nothing to do.
if [ -n "${TUVO_IN_DEBIAN13_ROOT:-}" ]; then
    echo "skipped: this is the run in the Debian 13 root"
    exit 0
fi
if [ "$(. /etc/os-release && echo "${VERSION_CODENAME:-}")" = trixie ]; then
    echo "skipped: this machine is Debian 13 itself"
    exit 0
fi
[ "$(id -u)" -eq 0 ] || exec sudo --preserve-env=CI,TUVO_DEBIAN13_ROOT,TUVO_DEBIAN13_STAGES bash "$0"

# The stages whose result depends on the release: every one but three. Lint runs the same
# clang-format-19 and clang-tidy-19 on both; 70-reproducible compares two release builds made on
# one machine, which this machine's run shows; the source tarball holds the same tracked files
# on both, and building it builds what 10-debug builds. Leaving them out keeps both runs inside
# CI's 90 minutes on two cores. TUVO_DEBIAN13_STAGES names others ("all": every stage).
stages=${TUVO_DEBIAN13_STAGES:-}
if [ -z "$stages" ]; then
    for stage in scripts/test.d/*.sh; do
        name=${stage##*/}
        name=${name%.sh}
        case $name in
        40-lint | 70-reproducible | 75-source-tarball | 80-debian13) ;;
        *) stages+="$name " ;;
        esac
    done
elif [ "$stages" = all ]; then
    stages=
fi

start=$SECONDS
scripts/debian13-root.sh make
made=$SECONDS
scripts/debian13-root.sh netrun ./dev.sh deps
installed=$SECONDS
rc=0
TUVO_STAGES=$stages scripts/debian13-root.sh run ./dev.sh test || rc=$?
echo "debian13: root $((made - start)) s, packages $((installed - made)) s," \
    "test command $((SECONDS - installed)) s"
exit "$rc"
