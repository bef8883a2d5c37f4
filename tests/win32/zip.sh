#!/usr/bin/env bash
# The portable zip: one folder with the program, its licence and a README, the texts with
# Windows line ends, the program the same file the installer carries.
#
#   zip.sh TUVOCalc-VERSION-win64.zip TUVOCalc.exe VERSION (tuvo.exe beside TUVOCalc.exe)
set -uo pipefail

zip=$1
exe=$2
version=$3
top=TUVOCalc-$version-win64
# shellcheck source=scripts/failures.sh
source "$(dirname "$0")/../../scripts/failures.sh"

listing=$(unzip -Z1 "$zip" | LC_ALL=C sort | tr '\n' ' ')
want="$top/ $top/LICENSE.txt $top/README.txt $top/TUVOCalc.exe $top/tuvo.exe "
# Some zip writers list the folder itself, some do not.
[ "$listing" = "$want" ] || [ "$listing" = "${want#"$top/ "}" ] ||
    fail "the zip holds '$listing', want '$want'"

for text in README.txt LICENSE.txt; do
    bare_lf=$(unzip -p "$zip" "$top/$text" | grep -c $'[^\r]$\|^$')
    lines=$(unzip -p "$zip" "$top/$text" | wc -l)
    [ "$lines" -gt 0 ] || fail "$text is empty"
    [ "$bare_lf" -eq 0 ] || fail "$text has $bare_lf of $lines lines without CR LF"
    [ "$(unzip -p "$zip" "$top/$text" | tail -c 2 | od -An -tx1)" = " 0d 0a" ] ||
        fail "$text does not end with CR LF"
done
unzip -p "$zip" "$top/README.txt" | grep -q "^TUVO Calc $version"$'\r$' ||
    fail "README.txt does not start with the name and version"
unzip -p "$zip" "$top/README.txt" | grep -q 'TUVOCalc\.exe' || fail "README.txt names no program"

cmp -s <(unzip -p "$zip" "$top/TUVOCalc.exe") "$exe" || fail "TUVOCalc.exe differs from the build's"
cmp -s <(unzip -p "$zip" "$top/tuvo.exe") "$(dirname "$exe")/tuvo.exe" || fail "tuvo.exe differs from the build's"
unzip -p "$zip" "$top/README.txt" | grep -q 'tuvo\.exe' || fail "README.txt does not name tuvo.exe"

echo "zip: $failures failure(s)"
[ "$failures" -eq 0 ]
