#!/usr/bin/env bash
# The release build as shipped: its Debian package, what `cmake --install` and the package put
# where, the desktop entry and metainfo under their validators, the tuvo command's own package
# (scripts/package/tuvo-deb.sh), and (with CI=true only)
# installing the package, starting the installed program and removing the package again.
set -euo pipefail
export LC_ALL=C.UTF-8
cd "$(dirname "$0")/../.."
root=$PWD
build=$root/build/release

cmake --preset release >/dev/null
cmake --build --preset release
rm -f "$build"/tuvocalc_*.deb "$build"/tuvo_*.deb
cpack --preset packaging

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# shellcheck source=scripts/failures.sh
source scripts/failures.sh
# shellcheck source=scripts/package/hardening.sh
source scripts/package/hardening.sh

app_id=example.tuvocalc.TUVOCalc
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
homepage=$(sed -n 's/^CMAKE_PROJECT_HOMEPAGE_URL:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
deb=$build/tuvocalc_${version}_${arch}.deb
[ -n "$version" ] || { echo "FAIL: no project version in the release build's cache" >&2; exit 1; }
[ -f "$deb" ] || { echo "FAIL: cpack made no $deb" >&2; ls "$build"/*.deb >&2 || true; exit 1; }
echo "package: $deb"

# --- The release build: optimised, link-time optimised, hardened, no debug output -------------
# The program's own file and the window layer's, the code that talks to Qt.
grep -Eo '"command": "[^"]*/src/(TUVOCalc|window/[^"/]*)\.cpp"' "$build/compile_commands.json" \
    >"$tmp/compiles" || true
[ -s "$tmp/compiles" ] || fail "no compile command for the program in the release build"
while read -r command; do
    source=${command##* }
    source=${source%\"}
    # A flag ends at a blank or a "=" (-flto=auto).
    for flag in '-O[23s]' -DNDEBUG -DQT_NO_DEBUG_OUTPUT -flto '-D_FORTIFY_SOURCE=[23]' \
        -fstack-protector-strong -fstack-clash-protection -fcf-protection; do
        grep -Eq -- "(^| )${flag}( |=|\$)" <<<"$command" \
            || fail "the release build compiles $source without $flag"
    done
    grep -Eq -- ' -O0( |$)| -g( |$)' <<<"$command" && fail "$source is built for debugging"
done <"$tmp/compiles"

# --- What the package holds -------------------------------------------------------------------
expected_files=(
    ./usr/bin/TUVOCalc
    "./usr/share/applications/$app_id.desktop"
    "./usr/share/metainfo/$app_id.metainfo.xml"
    "./usr/share/icons/hicolor/scalable/apps/$app_id.svg"
    ./usr/share/doc/tuvocalc/copyright
    ./usr/share/doc/tuvocalc/changelog.gz
    ./usr/share/lintian/overrides/tuvocalc
    ./usr/share/man/man1/TUVOCalc.1.gz
)
icon_sizes=(16 24 32 48 64 128 256)
for size in "${icon_sizes[@]}"; do
    expected_files+=("./usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png")
done

dpkg-deb -c "$deb" >"$tmp/listing"
# Everything but folders, as "mode owner path".
awk '$1 !~ /^d/ { print $1, $2, $6 }' "$tmp/listing" | sort -k3 >"$tmp/files"
diff -u <(printf '%s\n' "${expected_files[@]}" | sort) <(awk '{ print $3 }' "$tmp/files") \
    >"$tmp/files.diff" || fail "the package's files differ from the expected ones:
$(cat "$tmp/files.diff")"
# lintian below checks the modes, and owners only among the IDs it knows to be dynamic.
awk '$1 !~ /^d/ && $2 != "root/root" { print }' "$tmp/listing" | grep . \
    && fail "files in the package not owned by root"

# --- Its control fields -----------------------------------------------------------------------
# Their values; lintian below checks that the required ones are there and well formed.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tuvocalc ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version '$(field Version)' is not the project's $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Homepage)" = "$homepage" ] || fail "Homepage '$(field Homepage)' is not $homepage"

depends=$(field Depends)
echo "Depends: $depends"
# The package names alone, one a line.
tr ',|' '\n\n' <<<"$depends" | sed -e 's/(.*)//' -e 's/[[:space:]]//g' -e 's/:.*//' \
    | sed '/^$/d' | sort -u >"$tmp/depends"
grep -qx libqt6widgets6 "$tmp/depends" || fail "Depends lacks libqt6widgets6"
# Nothing needed only to build or test: no development package, nothing that the build and test
# scripts install.
sed -e 's/#.*//' -e 's/[[:space:]]//g' scripts/deps/*.txt | sed '/^$/d' | sort -u >"$tmp/build-deps"
comm -12 "$tmp/depends" "$tmp/build-deps" | grep . && fail "Depends names build or test packages"
grep -E -- '-(dev|dev-tools|dbg)$' "$tmp/depends" && fail "Depends names development packages"
echo "Recommends: $(field Recommends)"
[[ $(field Recommends) == *qt6-wayland* ]] || fail "Recommends lacks qt6-wayland"

# --- The files themselves ---------------------------------------------------------------------
pkgroot=$tmp/deb
dpkg-deb -x "$deb" "$pkgroot"
binary=$pkgroot/usr/bin/TUVOCalc
# lintian below checks that it is stripped.
readelf -S "$binary" | grep -q '\.debug_' && fail "the packaged program carries debug sections"

# Every library the program loads must be in Depends: the list comes from the binary.
readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' >"$tmp/needed"
[ -s "$tmp/needed" ] || fail "the packaged program needs no shared library?"
ldconfig -p >"$tmp/ldconfig"
while read -r lib; do
    path=$(awk -v lib="$lib" '$1 == lib { print $NF; exit }' "$tmp/ldconfig")
    [ -n "$path" ] || { fail "$lib, needed by the program, is not on this machine"; continue; }
    owner=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null | head -n 1 | sed 's/:.*//' || true)
    [ -n "$owner" ] || owner=$(dpkg -S "$path" 2>/dev/null | head -n 1 | sed 's/:.*//' || true)
    [ -n "$owner" ] || { fail "no Debian package owns $lib"; continue; }
    grep -qx "$owner" "$tmp/depends" || fail "the program needs $lib from $owner, not in Depends"
done <"$tmp/needed"
# The program's own Wayland frame uses Qt's private Wayland client API: the package must hold to
# the Qt Wayland client release it was built against, which its library package provides.
if grep -qx 'libQt6WaylandClient.so.6' "$tmp/needed"; then
    qt_wayland=$(dpkg-query -W -f='${Version}' libqt6waylandclient6 | sed 's/-[^-]*$//')
    grep -q "qt6-waylandclient-private-abi (= $qt_wayland)" <<<"$depends" \
        || fail "the program uses Qt's private Wayland client API, yet Depends does not hold it to $qt_wayland"
fi

# Hardened as a shipped program should be.
check_hardening "$binary" "$tmp/hardening"
cat "$tmp/hardening"
readelf -S "$binary" | grep -q ' \.comment ' && fail "the packaged program keeps its .comment section"

# The changelog: Debian's format, at the project's version. lintian below checks the changelog's
# and the manual page's compression and time stamps, and the manual page's warnings.
changelog=$pkgroot/usr/share/doc/tuvocalc/changelog.gz
gzip -dc "$changelog" >"$tmp/changelog.debian"
dpkg-parsechangelog -l "$tmp/changelog.debian" >"$tmp/changelog" 2>&1 \
    || fail "dpkg-parsechangelog: $(cat "$tmp/changelog")"
changelog_version=$(sed -n 's/^Version: //p' "$tmp/changelog")
[ "$changelog_version" = "$version" ] \
    || fail "the changelog's release is '$changelog_version', not the project's $version"
# The manual page says its version.
manpage=$pkgroot/usr/share/man/man1/TUVOCalc.1.gz
LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$manpage" >"$tmp/man.txt" 2>"$tmp/man.err" \
    || fail "man cannot format the manual page: $(cat "$tmp/man.err")"
grep -q "^TUVO Calc $version " "$tmp/man.txt" || fail "the manual page does not name version $version"

# lintian at every level: any tag it prints fails the stage. A tag may only be silenced by an
# override that gives its reason in the comment line above it.
overrides=$pkgroot/usr/share/lintian/overrides/tuvocalc
if [ -f "$overrides" ]; then
    awk 'NF && $1 !~ /^#/ && prev !~ /^#/ { print "override without a reason: " $0 } { prev = $1 }' \
        "$overrides" | grep . && fail "lintian overrides need a reason"
fi
lintian --info --pedantic --display-experimental --show-overrides "$deb" >"$tmp/lintian" \
    2>"$tmp/lintian.err" || true
grep -E '^[EWIPX]: ' "$tmp/lintian" && fail "lintian reports the tags above"
# The spelling override is for machine code read as text: a word it silences must be in no text
# of ours.
sed -n 's/^O: [^ ]* spelling-error-in-binary \([^ ]*\) .*/\1/p' "$tmp/lintian" | sort -u \
    | while read -r word; do
        grep -rqiwF -- "$word" src resources docs README.md CHANGELOG.md \
            && echo "the misspelling '$word' that lintian finds in the program is in our sources"
    done >"$tmp/spelling"
[ -s "$tmp/spelling" ] && fail "$(cat "$tmp/spelling")"
grep -v 'running with root privileges' "$tmp/lintian.err" | grep . && fail "lintian failed"
echo "lintian: $(grep -c '^[EWIPX]: ' "$tmp/lintian") tags"

for size in "${icon_sizes[@]}"; do
    icon=$pkgroot/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png
    file -b "$icon" | grep -q "^PNG image data, $size x $size," \
        || fail "the ${size}x${size} icon is $(file -b "$icon")"
done
svg=$pkgroot/usr/share/icons/hicolor/scalable/apps/$app_id.svg
file -b "$svg" | grep -q '^SVG' || fail "the scalable icon is $(file -b "$svg")"

# --- The packaged program does its job ---------------------------------------------------------
# The tests build without link-time optimisation and hardening; the shipped program is built
# with both, so the end-to-end test drives that very file, on its own X server.
bash tests/e2e/tuvocalc_e2e.sh "$binary" >"$tmp/e2e.log" 2>&1 \
    || fail "the end-to-end test fails on the packaged program:
$(grep -E '^(FAIL|SKIP)' "$tmp/e2e.log" || tail -n 20 "$tmp/e2e.log")"

# --- The desktop entry ------------------------------------------------------------------------
desktop=$pkgroot/usr/share/applications/$app_id.desktop
if ! out=$(desktop-file-validate "$desktop" 2>&1) || [ -n "$out" ]; then
    fail "desktop-file-validate: $out"
fi
entry() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(entry Name)" = "TUVO Calc" ] || fail "the desktop entry's Name is '$(entry Name)'"
[ "$(entry Type)" = Application ] || fail "the desktop entry's Type is '$(entry Type)'"
exec_program=$(entry Exec | awk '{ print $1 }')
[ -x "$pkgroot/usr/bin/$exec_program" ] || fail "Exec '$(entry Exec)' names no installed program"
[ "$(entry Icon)" = "$app_id" ] || fail "the desktop entry's Icon is '$(entry Icon)', not $app_id"
grep -q '^Categories=\(.*;\)\?Calculator;' "$desktop" || fail "the desktop entry is no Calculator"
grep -q '^Categories=\(.*;\)\?Utility;' "$desktop" || fail "the desktop entry is no Utility"

# --- The metainfo -----------------------------------------------------------------------------
metainfo=$pkgroot/usr/share/metainfo/$app_id.metainfo.xml
# "example" is the reserved test domain, which AppStream does not know as a top-level domain.
# One --override takes a comma-separated list; a second one would replace the first.
validate_overrides=cid-maybe-not-rdns=pedantic
# <developer> replaced <developer_name> in AppStream 1.0, whose validator rejects the old tag;
# the validators before 1.0 do not know the new one yet.
appstream_version=$(appstreamcli --version | sed -n 's/^AppStream version: //p')
if dpkg --compare-versions "$appstream_version" lt 1.0; then
    validate_overrides+=,unknown-tag=pedantic
fi
appstreamcli validate --no-net --strict --override="$validate_overrides" "$metainfo" \
    >"$tmp/validate" 2>&1 || fail "appstreamcli validate: $(cat "$tmp/validate")"
appstreamcli validate-tree --no-net "$pkgroot" >"$tmp/tree" 2>&1 \
    || fail "appstreamcli validate-tree: $(cat "$tmp/tree")"
# The text of the first element of that name (the component's own, before the developer's
# <name>), which sits on one line, as it does in our template.
tag() { sed -n "s|.*<$1\( [^>]*\)\?>\(.*\)</$1>.*|\2|p" "$metainfo" | head -n 1; }
[ "$(tag id)" = "$app_id" ] || fail "the metainfo's id is '$(tag id)'"
[ "$(tag launchable)" = "$app_id.desktop" ] \
    || fail "the metainfo launches '$(tag launchable)', not the installed $app_id.desktop"
[ "$(tag project_license)" = MIT ] || fail "the metainfo's licence is '$(tag project_license)'"
[ "$(tag name)" = "TUVO Calc" ] || fail "the metainfo's name is '$(tag name)'"
grep -q "<release version=\"$version\" date=\"[0-9]\{4\}-[0-9]\{2\}-[0-9]\{2\}\"" "$metainfo" \
    || fail "the metainfo has no release $version with a date"
image=$(tag image)
case "$image" in
"$homepage"/*) ;;
*) fail "the screenshot '$image' is not under $homepage" ;;
esac

# --- `cmake --install` puts the same files in the same places ---------------------------------
# The package's component installs what the package holds; a plain install, for any system, the
# same without what only a Debian package holds.
cmake --install "$build" --prefix "$tmp/prefix" --component tuvocalc --strip >/dev/null
diff -u <(cd "$pkgroot/usr" && find . ! -type d | sort) <(cd "$tmp/prefix" && find . ! -type d | sort) \
    >"$tmp/install.diff" || fail "cmake --install --component tuvocalc differs from the package:
$(cat "$tmp/install.diff")"
DESTDIR=$tmp/destdir cmake --install "$build" --prefix /usr >/dev/null
debian_only=(./usr/share/doc/tuvocalc/copyright ./usr/share/doc/tuvocalc/changelog.gz
    ./usr/share/lintian/overrides/tuvocalc)
# The plain install has the command as well, which the tuvo package holds.
command_files=(./usr/bin/tuvo ./usr/share/man/man1/tuvo.1.gz)
diff -u <(printf '%s\n' "${expected_files[@]}" "${debian_only[@]}" | sort | uniq -u \
    | cat - <(printf '%s\n' "${command_files[@]}") | sort) \
    <(cd "$tmp/destdir" && find . ! -type d | sort) >"$tmp/plain.diff" \
    || fail "a plain cmake --install into a DESTDIR does not hold the package's files without the Debian ones:
$(cat "$tmp/plain.diff")"

# --- The command's own package ----------------------------------------------------------------
bash scripts/package/tuvo-deb.sh "$build/tuvo_${version}_${arch}.deb" "$version" "$build" \
    || fail "the tuvo package fails its checks (above)"

if [ "$failures" -ne 0 ]; then
    echo "package checks: $failures failed" >&2
    exit 1
fi
echo "package checks passed"

if [ "${CI:-}" = true ]; then
    bash scripts/package/install-start-remove.sh "$deb"
else
    echo "install/start/remove check skipped: it installs the package, so it runs only with CI=true"
fi
