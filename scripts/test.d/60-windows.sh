#!/usr/bin/env bash
# The Windows build: cross-compiled with mingw-w64, its tests run under Wine.
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/windows/wine-prefix.sh

start=$SECONDS
cmake --preset mingw >/dev/null
cmake --build --preset mingw
built=$SECONDS

tuvo_wine_prefix
trap tuvo_wine_cleanup EXIT
ctest --preset mingw -j "$(nproc)"
# The tests made the installer and the zip with cpack, as a user of the build folder would.
for artefact in build/mingw/TUVOCalc-*-win64.exe build/mingw/TUVOCalc-*-win64.zip; do
    echo "windows: $(basename "$artefact") $(stat -c %s "$artefact") bytes"
done
echo "windows: build $((built - start)) s, tests under Wine $((SECONDS - built)) s"
