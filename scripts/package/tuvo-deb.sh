#!/usr/bin/env bash
# The tuvo package, which the release build's cpack makes beside tuvocalc: its files, its control
# fields (nothing of Qt in its dependencies), the program hardened and doing its job, its manual
# page, lintian at every level; with CI=true it is installed alone, run and removed again.
#   scripts/package/tuvo-deb.sh build/release/tuvo_VERSION_ARCH.deb VERSION RELEASE-BUILD-DIR
set -euo pipefail
export LC_ALL=C.UTF-8
[ $# -eq 3 ] || { echo "usage: $0 tuvo.deb VERSION RELEASE-BUILD-DIR" >&2; exit 2; }
deb=$(readlink -f "$1")
version=$2
build=$3
cd "$(dirname "$0")/../.."
[ -f "$deb" ] || { echo "FAIL: cpack made no $deb" >&2; exit 1; }
echo "package: $deb"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# shellcheck source=scripts/failures.sh
source scripts/failures.sh
# shellcheck source=scripts/package/hardening.sh
source scripts/package/hardening.sh

# --- Built as shipped: optimised, link-time optimised, hardened -----------------------------------
grep -Eo '"command": "[^"]*/src/cli/[^"/]*\.cpp"' "$build/compile_commands.json" >"$tmp/compiles" \
    || true
[ -s "$tmp/compiles" ] || fail "no compile command for tuvo in the release build"
while read -r command; do
    source=${command##* }
    source=${source%\"}
    for flag in '-O[23s]' -DNDEBUG -flto '-D_FORTIFY_SOURCE=[23]' -fstack-protector-strong \
        -fstack-clash-protection -fcf-protection; do
        grep -Eq -- "(^| )${flag}( |=|\$)" <<<"$command" \
            || fail "the release build compiles $source without $flag"
    done
done <"$tmp/compiles"

# --- Its files ----------------------------------------------------------------------------------
expected_files=(
    ./usr/bin/tuvo
    ./usr/share/doc/tuvo/copyright
    ./usr/share/doc/tuvo/changelog.gz
    ./usr/share/man/man1/tuvo.1.gz
)
dpkg-deb -c "$deb" >"$tmp/listing"
awk '$1 !~ /^d/ { print $1, $2, $6 }' "$tmp/listing" | sort -k3 >"$tmp/files"
diff -u <(printf '%s\n' "${expected_files[@]}" | sort) <(awk '{ print $3 }' "$tmp/files") \
    >"$tmp/files.diff" || fail "the package's files differ from the expected ones:
$(cat "$tmp/files.diff")"
while read -r mode owner path; do
    want=-rw-r--r--
    [ "$path" = ./usr/bin/tuvo ] && want=-rwxr-xr-x
    [ "$mode" = "$want" ] || fail "$path has mode $mode, not $want"
    [ "$owner" = root/root ] || fail "$path is owned by $owner"
done <"$tmp/files"
awk '$1 ~ /^d/ && ($1 != "drwxr-xr-x" || $2 != "root/root") { print }' "$tmp/listing" | grep . \
    && fail "folders in the package not drwxr-xr-x root/root"

# --- Its control fields: a program for machines without a desktop -------------------------------
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tuvo ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version '$(field Version)' is not the project's $version"
[ "$(field Source)" = tuvocalc ] || fail "Source is '$(field Source)', not the changelog's tuvocalc"
[ "$(field Description | wc -l)" -ge 2 ] || fail "the package has no long description"
depends=$(field Depends)
echo "Depends: $depends"
grep -q 'libc6' <<<"$depends" || fail "Depends lacks libc6"
grep -Eiq 'qt|libx|wayland|libgl' <<<"$depends $(field Recommends) $(field Suggests)" \
    && fail "the command's package pulls in a desktop library: $depends $(field Recommends)"

pkgroot=$tmp/deb
dpkg-deb -x "$deb" "$pkgroot"
binary=$pkgroot/usr/bin/tuvo
file -b "$binary" | grep -q '^ELF .* executable.*, stripped$' \
    || fail "the packaged tuvo is not a stripped executable: $(file -b "$binary")"
readelf -S "$binary" | grep -q ' \.comment ' && fail "the packaged tuvo keeps its .comment section"
readelf -d "$binary" | grep -Ei 'NEEDED.*(qt|libX|wayland|libGL)' \
    && fail "the packaged tuvo loads a desktop library"
readelf -d "$binary" | grep -Eq '\((RPATH|RUNPATH)\)' && fail "the packaged tuvo has a library search path"

check_hardening "$binary" "$tmp/hardening"

manpage=$pkgroot/usr/share/man/man1/tuvo.1.gz
man_out=$(MANWIDTH=80 man --warnings -l "$manpage" 2>&1 >"$tmp/man.txt") \
    || fail "man cannot format tuvo's manual page: $man_out"
[ -z "$man_out" ] || fail "man warns about tuvo's manual page: $man_out"
grep -q "^TUVO Calc $version " "$tmp/man.txt" || fail "tuvo's manual page does not name version $version"
for gz in "$manpage" "$pkgroot/usr/share/doc/tuvo/changelog.gz"; do
    file -b "$gz" | grep -q 'max compression' || fail "${gz#"$pkgroot"} is not compressed to the full"
    file -b "$gz" | grep -q 'last modified' && fail "${gz#"$pkgroot"} carries a time stamp"
done

lintian --info --pedantic --display-experimental --show-overrides "$deb" >"$tmp/lintian" \
    2>"$tmp/lintian.err" || true
grep -E '^[EWIPXO]: ' "$tmp/lintian" && fail "lintian reports the tags above"
grep -v 'running with root privileges' "$tmp/lintian.err" | grep . && fail "lintian failed"
echo "lintian (tuvo): $(grep -c '^[EWIPX]: ' "$tmp/lintian") tags"

# The shipped program, optimised and hardened, through the whole shell test.
bash tests/cli/tuvo_cli.sh "$binary" "$version" >"$tmp/cli.log" 2>&1 \
    || fail "the packaged tuvo fails its test:
$(tail -n 20 "$tmp/cli.log")"

if [ "$failures" -ne 0 ]; then
    echo "tuvo package checks: $failures failed" >&2
    exit 1
fi
echo "tuvo package checks passed"

# Installed alone, it brings nothing of a desktop with it, and runs from the PATH.
if [ "${CI:-}" = true ] && [ "$(id -u)" -eq 0 ]; then
    if dpkg-query -W -f='${db:Status-Status}' tuvo 2>/dev/null | grep -qx installed; then
        echo "FAIL: tuvo is already installed here; this check would remove it afterwards" >&2
        exit 1
    fi
    removed() { DEBIAN_FRONTEND=noninteractive apt-get purge -y tuvo </dev/null >/dev/null 2>&1 || true; }
    trap 'removed; rm -rf "$tmp"' EXIT
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y --no-install-recommends \
        "$deb" </dev/null >"$tmp/apt.log" 2>&1 || { cat "$tmp/apt.log" >&2; exit 1; }
    grep -Ei '^(Inst|Setting up) .*(qt|libx11|wayland)' "$tmp/apt.log" \
        && { echo "FAIL: installing tuvo installed a desktop library" >&2; exit 1; }
    [ "$(printf '249 97 5\n' | tuvo decode)" = $'601\n5' ] \
        || { echo "FAIL: the installed tuvo does not decode" >&2; exit 1; }
    man -w tuvo >/dev/null || { echo "FAIL: man finds no page for the installed tuvo" >&2; exit 1; }
    echo "tuvo: installed, ran and removed"
else
    echo "tuvo install check skipped: it installs the package, so it runs only with CI=true as root"
fi
