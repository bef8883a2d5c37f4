#!/usr/bin/env bash
# The real TUVOCalc as a screen reader meets it: on a private Xvfb with a window manager, with a
# private D-Bus session bus and at-spi2-core's accessibility bus and registry, read and driven
# through AT-SPI by tuvocalc_atspi.py.
#
#   tuvocalc_atspi.sh PATH/TO/TUVOCalc
set -euo pipefail

program=${1:?usage: tuvocalc_atspi.sh PATH/TO/TUVOCalc}
here=$(cd "$(dirname "$0")" && pwd)
launcher=/usr/libexec/at-spi-bus-launcher
registry=/usr/libexec/at-spi2-registryd
# Debian's python3 with its pyatspi, whatever python3 comes first on PATH.
python=/usr/bin/python3

# shellcheck source=tests/e2e/common.sh
source "$here/common.sh"
need_tools Xvfb openbox xprop xclip xdotool pgrep dbus-daemon dbus-send "$launcher" "$registry" "$python"
[[ -x $python ]] && ! "$python" -c 'import pyatspi' 2>/dev/null && missing+=(pyatspi)
end_if_missing

e2e_logs=(session-bus launcher registry app)

# start_bus NAME: a D-Bus daemon of ours listening on $xs_tmp/NAME, its address in $bus. It
# starts no services by itself (no service directory): every process of the test is started
# here.
start_bus() {
    local name=$1
    cat >"$xs_tmp/$name.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <listen>unix:path=$xs_tmp/$name</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
    # The address is printed once the bus accepts connections.
    dbus-daemon --config-file="$xs_tmp/$name.conf" --nofork --nopidfile --print-address=3 \
        3>"$xs_tmp/$name.address" >"$xs_tmp/$name.log" 2>&1 &
    xs_pids+=($!)
    xs_wait_until 30 grep -q '^unix:' "$xs_tmp/$name.address" || die "the $name did not start"
    bus=$(head -n 1 "$xs_tmp/$name.address")
}

name_owned() {
    dbus-send --bus="$1" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$2" 2>/dev/null | grep -q 'boolean true'
}

xs_start_x
xs_start_wm

# A session bus of our own, so that nothing of the machine's desktop session is touched (and Qt
# starts no bus of its own for want of one).
start_bus session-bus
export DBUS_SESSION_BUS_ADDRESS=$bus

# The accessibility bus, from at-spi2-core's bus launcher as on a desktop: Qt asks the launcher
# for its address on the session bus. The bus it starts is not our child: it is stopped first, by
# its own id, so that the launcher reaps it. The registry is started here, before anyone asks the
# bus for it (the bus would start one of its own that no one reaps).
"$launcher" --launch-immediately >"$xs_tmp/launcher.log" 2>&1 &
launcher_pid=$!
xs_pids+=("$launcher_pid")
xs_before_cleanup() {
    local child
    for child in $(pgrep -P "$launcher_pid"); do
        kill "$child" 2>/dev/null && xs_wait_until 10 test ! -e "/proc/$child" ||
            echo "process $child did not end" >&2
    done
}
a11y_address() {
    a11y_bus=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress 2>/dev/null | tr -d '[:space:]') && [[ $a11y_bus == unix:* ]]
}
xs_wait_until 30 a11y_address || die "at-spi2-core's bus launcher did not start"
"$registry" >"$xs_tmp/registry.log" 2>&1 &
xs_pids+=($!)
xs_wait_until 30 name_owned "$a11y_bus" org.a11y.atspi.Registry ||
    die "at-spi2-core's registry did not start"

# Qt serves AT-SPI only once a screen reader says it runs, unless told to always.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_program "$program"

"$python" "$here/tuvocalc_atspi.py" "$app" || die "the AT-SPI checks failed"
"$python" "$here/tuvocalc_atspi_edits.py" "$app" || die "the AT-SPI edits failed"
