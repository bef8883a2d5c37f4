#!/usr/bin/env bash
# End to end on weston, which leaves the window's frame to the program: the real TUVOCalc on a
# weston of its own that runs in an Xvfb (weston's X11 back end, so that it has a seat), driven by
# real X input through weston. Weston's debug protocol shows what the program asked of it (its
# protocol log) and where the window is (its scene graph).
#
#   weston_frame.sh PATH/TO/TUVOCalc OWN_FRAME
#
# OWN_FRAME is 1 where the program was built with its own Wayland frame; Qt's own frame offers
# maximise, which on weston ends the program (Qt 6.4 keeps its size where weston wants the
# maximised one), so without it there is nothing to try.
set -euo pipefail

program=${1:?usage: weston_frame.sh PATH/TO/TUVOCalc OWN_FRAME}
own_frame=${2:?usage: weston_frame.sh PATH/TO/TUVOCalc OWN_FRAME}
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=tests/e2e/common.sh
source "$here/common.sh"
if [[ $own_frame != 1 ]]; then
    echo "SKIP: built with Qt's own Wayland frame (no private Qt Wayland client headers)"
    exit 77
fi
need_tools Xvfb weston weston-debug xdotool
end_if_missing

e2e_logs+=(weston)

xs_start_x
socket=tuvo-frame
weston --backend=x11-backend.so --socket="$socket" --width=640 --height=480 --use-pixman \
    --idle-time=0 --no-config --debug >"$xs_tmp/weston.log" 2>&1 </dev/null &
weston_pid=$!
xs_pids+=("$weston_pid")
weston_listens() {
    kill -0 "$weston_pid" 2>/dev/null || die "weston ended"
    [[ -S $XDG_RUNTIME_DIR/$socket ]]
}
xs_wait_until 30 weston_listens || die "weston did not start"
export WAYLAND_DISPLAY=$socket

# Every request and event of every client, from here on.
weston-debug proto >"$xs_tmp/proto.log" 2>&1 </dev/null &
xs_pids+=($!)

# The program on Wayland only: without DISPLAY it cannot fall back to the X server.
x_display=$DISPLAY
unset DISPLAY
QT_QPA_PLATFORM=wayland start_program "$program"
export DISPLAY=$x_display

# The window's view: "x0 y0 x1 y1 top", frame included, top being where its contents start (the
# opaque part below the title bar).
box() {
    timeout 10 weston-debug scene-graph 2>/dev/null | awk '
        /top-level window .TUVO Calc./ { found = 1 }
        found && /position:/ && !x0 { gsub(/[(),]/, " "); x0 = $2; y0 = $3; x1 = $5; y1 = $6 }
        found && /opaque:/ { gsub(/[(),\[\]]/, " "); print x0, y0, x1, y1, $3; exit }'
}
shown() { [[ -n $(box) ]]; }
xs_wait_until 60 shown || die "the window never appeared on weston"
alive() {
    kill -0 "$app" 2>/dev/null || die "TUVOCalc ended (weston: $(grep -m1 -i error "$xs_tmp/weston.log"))"
}
read -r x0 y0 x1 y1 top <<<"$(box)"
echo "window at $x0,$y0 to $x1,$y1, contents from $top"
bar=$((top - y0))
((bar >= 20)) || die "no title bar above the contents (${bar} pixels)"
title_y=$((y0 + bar / 2))
# The buttons: squares inside the bar's one-pixel edge, 3 pixels apart, close at the right end and
# minimise beside it.
side=$((bar - 1 - 6))
close_left() { echo $((x1 - 1 - 3 - side)); }
minimise_x=$(($(close_left) - 3 - side))

# A barrier: the pointer off the window and back, onto A1's label. Weston pings a client as the
# pointer enters its window; the program handles its input in order, so once it has answered
# that ping, every request that the input before it gave rise to is in the log.
enters() { grep -c -E "\(PID $app\) ev wl_pointer@[0-9]+\.enter\(" "$xs_tmp/proto.log" || true; }
answered_since() {
    awk -v pid="(PID $app)" -v before="$1" '
        !index($0, pid) { next }
        / ev wl_pointer@[0-9]+\.enter\(/ { enters++; ping = ""; answered = 0; next }
        enters > before && ping == "" && match($0, / ev xdg_wm_base@[0-9]+\.ping\([0-9]+\)/) {
            ping = $0; sub(/.*\.ping\(/, "", ping); sub(/\).*/, "", ping); next
        }
        ping != "" && index($0, ".pong(" ping ")") { answered = 1 }
        END { exit !(enters > before && answered) }' "$xs_tmp/proto.log"
}
handled() {
    local before
    before=$(enters)
    xdotool mousemove $((x1 + 20)) $((y1 + 20))
    xdotool mousemove $((x0 + 8)) $((top + 26))
    answered() {
        alive
        answered_since "$before"
    }
    xs_wait_until 60 answered || die "the program never answered weston's ping (window: $(box))"
}
maximise_requests() { grep -c -E 'rq xdg_toplevel@[0-9]+\.set_maximized' "$xs_tmp/proto.log" || true; }

section="title click"
xdotool mousemove $((x0 + 12)) "$title_y" click 1
handled
alive
expect "window after a click on the title" "$x0 $y0 $x1 $y1 $top" "$(box)"

# A double click anywhere on the title, up to the buttons and between them: where another frame
# has its maximise button, this one has none.
section="title double click"
for ((x = x0 + 2; x < minimise_x - 1; x += 6)); do
    xdotool mousemove "$x" "$title_y" click --repeat 2 --delay 120 1
done
xdotool mousemove $(($(close_left) - 2)) "$title_y" click --repeat 2 --delay 120 1
handled
alive
expect "maximise requests after double clicks on the title" 0 "$(maximise_requests)"
expect "window after double clicks on the title" "$x0 $y0 $x1 $y1 $top" "$(box)"

section="title drag"
xdotool mousemove $((x0 + 12)) "$title_y" mousedown 1
for step in 1 2 3 4; do
    xdotool mousemove $((x0 + 12 + 15 * step)) $((title_y + 10 * step))
done
xdotool mouseup 1
# Where the window should be now; the barrier points there.
read -r x0 y0 x1 y1 top <<<"$((x0 + 60)) $((y0 + 40)) $((x1 + 60)) $((y1 + 40)) $((top + 40))"
handled
expect "window after dragging its title by 60,40" "$x0 $y0 $x1 $y1 $top" "$(box)"

# Weston's own maximise key: the compositor maximises the window, and the program puts it back.
section="compositor's maximise"
unsets() { grep -c -E 'rq xdg_toplevel@[0-9]+\.unset_maximized' "$xs_tmp/proto.log" || true; }
xdotool key super+shift+m
refused() { (($(unsets) > 0)); }
xs_wait_until 30 refused || fail "the program never asked weston to undo its maximise"
back() { [[ $(box) == "$x0 $y0 $x1 $y1 $top" ]]; }
# Where it never comes back, the pointer meets another part of the window: no barrier then.
xs_wait_until 30 back && handled
alive
expect "window after weston's maximise key" "$x0 $y0 $x1 $y1 $top" "$(box)"
expect "maximise requests of the program's own" 0 "$(maximise_requests)"

section="close button"
xdotool mousemove $(($(close_left) + side / 2)) $((y0 + 1 + 3 + side / 2)) click 1
expect_end_after "the close button"

end_checks
