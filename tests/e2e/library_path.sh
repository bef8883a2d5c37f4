#!/usr/bin/env bash
# No library search path of our own, in the build tree or installed: an empty or relative entry
# in RUNPATH is searched from the current folder, so whoever can put a file where the program is
# started could have it loaded. The program is started from a folder holding a decoy of every
# library it loads, and the loader's own report (LD_DEBUG=libs) must not mention that folder.
#   library_path.sh PATH/TO/TUVOCalc BUILD-DIR
set -uo pipefail
program=$(realpath "$1")
build_dir=$2
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tuvo-libpath.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
mkdir -m 700 "$tmp/xdg" "$tmp/decoys"

# shellcheck source=scripts/failures.sh
source "$(dirname "$0")/../../scripts/failures.sh"

# search_paths FILE: its RPATH and RUNPATH entries, one a line ("" for an empty entry).
search_paths() {
    LC_ALL=C readelf -d "$1" | sed -n 's/.*(\(RPATH\|RUNPATH\)).*\[\(.*\)\]$/\2/p' \
        | tr ':' '\n'
}

has_search_path() {
    LC_ALL=C readelf -d "$1" | grep -qE '\((RPATH|RUNPATH)\)'
}

# The build tree's program: any entry there must be an absolute folder.
if has_search_path "$program"; then
    relative=$(search_paths "$program" | grep -v '^/' | sort -u | sed "s/.*/'&'/" | paste -sd' ')
    [[ -z $relative ]] || fail "build tree: $program searches $relative for libraries"
fi

# Installed: nothing at all, in every ELF file the install puts down.
if ! cmake --install "$build_dir" --prefix "$tmp/install/usr" >"$tmp/install.log" 2>&1; then
    cat "$tmp/install.log" >&2
    fail "cmake --install $build_dir"
fi
installed=0
while IFS= read -r -d '' file; do
    [[ $(head -c 4 "$file" | od -An -c | tr -d ' ') == 177ELF ]] || continue
    ((++installed))
    if has_search_path "$file"; then
        fail "installed: ${file#"$tmp/install"} has a library search path: $(search_paths "$file" \
            | paste -sd:)"
    fi
done < <(find "$tmp/install" -type f -print0)
((installed > 0)) || fail "installed: no program found under the install prefix"

# start: the program from the decoy folder, with no display to open (libraries and Qt's platform
# plugin are loaded before it finds that out). The loader's report goes to $tmp/ld.*.
start() {
    (cd "$tmp/decoys" \
        && env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u QT_QPA_PLATFORM \
            XDG_RUNTIME_DIR="$tmp/xdg" LD_DEBUG=libs LD_DEBUG_OUTPUT="$tmp/ld" \
            "$program" </dev/null >/dev/null 2>&1)
}

# First run: the names of every library the loader looks for, the program's own and those of
# the libraries and plugins it loads.
start
names=$(sed -n 's/.*find library=\([^ ;]*\).*/\1/p' "$tmp"/ld.* | sort -u)
[[ -n $names ]] || fail "the loader reported no library search (LD_DEBUG=libs unsupported?)"
for name in $names; do
    printf 'decoy\n' >"$tmp/decoys/$name"
done
rm -f "$tmp"/ld.*

start
decoys=$(realpath "$tmp/decoys")
# "trying file=" is every path the loader tries; a relative one is searched from the current
# folder as well.
tried=$(grep -h 'trying file=' "$tmp"/ld.* | sed 's/.*trying file=//')
while IFS= read -r path; do
    [[ -z $path ]] && continue
    if [[ $path != /* || $path == "$decoys"/* || $path == "$tmp/decoys"/* ]]; then
        fail "the loader tried $path, from the folder the program was started in"
    fi
done <<<"$tried"
count=$(wc -w <<<"$names")
if ((failures == 0)); then
    echo "ok: no search path; $count libraries looked for, none in the current folder"
fi
exit $((failures > 0))
