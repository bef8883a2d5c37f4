#!/usr/bin/env bash
# Installs the given TUVO Calc package with apt-get, starts the installed program on a private X
# server, checks that its window appears, closes it with Alt+F4 as a user would, expects exit
# code 0, and removes the package again, also when a step fails. Needs root; changes the
# machine's installed packages while it runs, so only CI runs it.
#   scripts/package/install-start-remove.sh build/release/tuvocalc_<version>_<arch>.deb
set -euo pipefail
export LC_ALL=C.UTF-8
[ $# -eq 1 ] || { echo "usage: $0 PACKAGE.deb" >&2; exit 2; }
deb=$(readlink -f "$1")
[ "$(id -u)" -eq 0 ] || { echo "FAIL: installing a package needs root" >&2; exit 1; }

if dpkg-query -W -f='${db:Status-Status}' tuvocalc 2>/dev/null | grep -qx installed; then
    echo "FAIL: tuvocalc is already installed here; this check would remove it afterwards" >&2
    exit 1
fi

# shellcheck source=scripts/xsession.sh
source "$(dirname "$0")/../xsession.sh"
tmp=$xs_tmp
installed=no
app_pid=''
xs_before_cleanup() {
    # Every step runs, whatever failed before it.
    set +e
    if [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null; then
        wait "$app_pid" 2>/dev/null
    fi
    if [ "$installed" = yes ]; then
        DEBIAN_FRONTEND=noninteractive apt-get purge -y tuvocalc </dev/null >/dev/null 2>&1
    fi
}

echo "installing $deb"
DEBIAN_FRONTEND=noninteractive apt-get install -q -y -o Dpkg::Use-Pty=0 --no-install-recommends "$deb" </dev/null
installed=yes
[ "$(dpkg-query -W -f='${db:Status-Status}' tuvocalc)" = installed ] \
    || { echo "FAIL: tuvocalc is not installed after apt-get install" >&2; exit 1; }

# Start it the way the menu does: the desktop entry's Exec, looked up on PATH.
exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' /usr/share/applications/example.tuvocalc.TUVOCalc.desktop)
program=$(command -v "$exec_program" || true)
[ "$program" = /usr/bin/TUVOCalc ] \
    || { echo "FAIL: the desktop entry starts '$program', not /usr/bin/TUVOCalc" >&2; exit 1; }

# A window manager, so that Alt+F4 closes the window the way it does on a desktop.
xs_start_x
xs_start_wm

"$program" </dev/null >"$tmp/app.log" 2>&1 &
app_pid=$!
if ! window=$(timeout 30 xdotool search --sync --onlyvisible --name '^TUVO Calc$' | head -n 1) \
    || [ -z "$window" ]; then
    echo "FAIL: no window 'TUVO Calc' appeared; the program said: $(cat "$tmp/app.log")" >&2
    exit 1
fi
echo "window $window: $(xdotool getwindowname "$window")"
# The desktop entry's StartupWMClass ties this window to the menu entry.
xprop -id "$window" WM_CLASS | grep -q '"TUVOCalc"$' \
    || { echo "FAIL: the window's class is not TUVOCalc: $(xprop -id "$window" WM_CLASS)" >&2; exit 1; }

timeout 10 xdotool windowactivate --sync "$window"
xdotool key --clearmodifiers alt+F4
for _ in $(seq 100); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then
    echo "FAIL: the program still runs 10 s after Alt+F4" >&2
    exit 1
fi
status=0
wait "$app_pid" || status=$?
app_pid=''
[ "$status" -eq 0 ] || { echo "FAIL: the program ended with exit code $status: $(cat "$tmp/app.log")" >&2; exit 1; }
# The shipped build prints nothing: no debug output, and nothing went wrong on the way.
[ ! -s "$tmp/app.log" ] || { echo "FAIL: the program wrote: $(cat "$tmp/app.log")" >&2; exit 1; }
echo "the installed program started, showed its window and ended with exit code 0 on Alt+F4"

DEBIAN_FRONTEND=noninteractive apt-get purge -q -y -o Dpkg::Use-Pty=0 tuvocalc </dev/null
installed=no
if dpkg-query -W -f='${db:Status-Status}' tuvocalc 2>/dev/null | grep -qx installed \
    || [ -e /usr/bin/TUVOCalc ]; then
    echo "FAIL: tuvocalc is still installed after apt-get purge" >&2
    exit 1
fi
echo "install/start/remove check passed"
