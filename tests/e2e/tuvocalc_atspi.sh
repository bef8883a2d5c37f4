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

missing=()
for tool in Xvfb openbox xprop pgrep dbus-daemon dbus-send "$launcher" "$registry" "$python"; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
[[ -x $python ]] && ! "$python" -c 'import pyatspi' 2>/dev/null && missing+=(pyatspi)
if ((${#missing[@]} > 0)); then
    # CI installs scripts/deps/*.txt, so there a missing tool is a broken set-up, not a skip.
    if [[ ${CI:-} == true ]]; then
        echo "FAIL: missing ${missing[*]} (listed in scripts/deps/e2e.txt)" >&2
        exit 1
    fi
    echo "SKIP: missing ${missing[*]}; install the packages in scripts/deps/e2e.txt"
    exit 77
fi

# shellcheck source=scripts/xsession.sh
source "$here/../../scripts/xsession.sh"

die() {
    local log
    echo "FAIL: $*" >&2
    for log in session-bus launcher registry app; do
        [[ -s $xs_tmp/$log.log ]] && { echo "--- $log:" >&2; cat "$xs_tmp/$log.log" >&2; }
    done
    exit 1
}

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
# In a sanitizer build, leaks in our code still end the program with a failure; those of the
# system libraries below it that never free on purpose do not.
LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
    "$program" </dev/null >"$xs_tmp/app.log" 2>&1 &
app=$!
xs_pids+=("$app")

"$python" "$here/tuvocalc_atspi.py" "$app" || die "the AT-SPI checks failed"
