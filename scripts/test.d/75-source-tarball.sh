#!/usr/bin/env bash
# The source tarball as a packager gets it: exactly what git tracks under one top folder, then
# unpacked in a fresh folder, configured with a plain configure, built and tested with no network
# (a network namespace of its own) and no git (the program hidden in a mount namespace of its own).
set -euo pipefail
export LC_ALL=C.UTF-8
cd "$(dirname "$0")/../.."
root=$PWD

version=$(sed -n 's/^ *VERSION \([0-9][0-9.]*\)$/\1/p' CMakeLists.txt | head -n 1)
[ -n "$version" ] || { echo "FAIL: no version in CMakeLists.txt" >&2; exit 1; }
top=tuvocalc-$version
tmp=$(mktemp -d /tmp/tuvo-source.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
tarball=$tmp/$top.tar.xz

# The release's time stamp where no SOURCE_DATE_EPOCH is set: its changelog's date.
release_date=$(sed -n 's/^## [^ ]* (\([0-9-]*\))$/\1/p' CHANGELOG.md | head -n 1)
cmake -DSOURCE_DIR="$root" -DOUTPUT="$tarball" -DTOP="$top" \
    -DEPOCH="$(date -u -d "$release_date" +%s)" -P cmake/SourceTarball.cmake

# shellcheck source=scripts/failures.sh
source scripts/failures.sh

# Every entry under the one top folder, and the files under it exactly those git tracks.
tar -tJf "$tarball" >"$tmp/listing"
grep -v "^$top/" "$tmp/listing" && fail "entries of the tarball outside $top/ (above)"
diff -u <(git ls-files | sort) <(sed -n "s|^$top/||p" "$tmp/listing" | sort) >"$tmp/files.diff" \
    || fail "the tarball's files are not the tracked ones:
$(cat "$tmp/files.diff")"

mkdir "$tmp/fresh"
tar -xJf "$tarball" -C "$tmp/fresh"
src=$tmp/fresh/$top

git_path=$(readlink -f "$(command -v git)")
offline() {
    local script='mount --bind /dev/null "$1" && shift && exec "$@"'
    if [ "$(id -u)" -eq 0 ]; then
        unshare --net --mount -- sh -c "$script" sh "$git_path" "$@"
    else
        unshare --map-root-user --net --mount -- sh -c "$script" sh "$git_path" "$@"
    fi
}
# The namespaces work, and shut out what they should.
offline sh -c '! command -v git >/dev/null || ! git --version >/dev/null 2>&1' \
    || fail "git still runs with git hidden"
offline sh -c '[ "$(awk "NR > 2 { print \$1 }" /proc/net/dev)" = lo: ]' \
    || fail "the network namespace has more than lo"

cd "$src"
start=$SECONDS
if ! offline cmake -S . -B build -DCMAKE_BUILD_TYPE=None >"$tmp/configure.log" 2>&1; then
    cat "$tmp/configure.log"
    fail "configure of the unpacked tarball"
elif ! offline cmake --build build -j "$(nproc)" >"$tmp/build.log" 2>&1; then
    tail -n 60 "$tmp/build.log"
    fail "build of the unpacked tarball"
elif ! offline ctest --test-dir build -j "$(nproc)" --output-on-failure >"$tmp/test.log" 2>&1; then
    tail -n 80 "$tmp/test.log"
    fail "tests of the unpacked tarball"
else
    grep -E '^[0-9]+% tests passed' "$tmp/test.log"
fi
echo "source tarball: configure, build and tests offline in $((SECONDS - start)) s"

[ "$failures" -eq 0 ] || { echo "source tarball: $failures failed" >&2; exit 1; }
echo "source tarball checks passed"
