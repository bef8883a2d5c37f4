#!/usr/bin/env bash
# Takes docs/screenshot.png: TUVOCalc as it opens, in its window manager frame, on a private Xvfb.
#   scripts/screenshot.sh [PATH/TO/TUVOCalc]     (default: builds and uses build/debug/TUVOCalc)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

program=${1:-}
if [[ -z $program ]]; then
    cmake --preset debug >/dev/null
    cmake --build --preset debug --target TUVOCalc
    program=$root/build/debug/TUVOCalc
fi
for tool in Xvfb openbox xdotool xclip xwininfo import; do
    command -v "$tool" >/dev/null || { echo "missing $tool: install scripts/deps/e2e.txt" >&2; exit 1; }
done

# shellcheck source=scripts/xsession.sh
source "$root/scripts/xsession.sh"
xs_start_x
# openbox draws a maximise button on every frame, even for a window that asks for none and is not
# offered the action; most desktops' window managers leave it out. Draw the frame as they would:
# icon, title, minimise, close.
cat >"$xs_tmp/rc.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <theme>
    <name>Clearlooks</name>
    <titleLayout>NLIC</titleLayout>
  </theme>
</openbox_config>
EOF
xs_start_wm "$xs_tmp/rc.xml"

"$program" </dev/null >"$xs_tmp/app.log" 2>&1 &
app=$!
xs_pids+=("$app")

main_window() {
    local id
    for id in $(xdotool search --all --pid "$app" --onlyvisible --name '' 2>/dev/null); do
        [[ $(xdotool getwindowname "$id" 2>/dev/null) == "TUVO Calc" ]] && { main=$id; return 0; }
    done
    return 1
}
xs_wait_until 60 main_window || { cat "$xs_tmp/app.log" >&2; echo "no TUVO Calc window" >&2; exit 1; }
focused() { [[ $(xdotool getwindowfocus 2>/dev/null) == "$main" ]]; }
xs_wait_until 15 focused || { echo "the window never got the focus" >&2; exit 1; }

# A1 opens focused and selected, so Ctrl+C copies "248" and changes nothing on screen. Once the
# copy has arrived, the program has handled every event before it, its first paint included.
clipboard_is() { [[ $(timeout 5 xclip -o -selection clipboard 2>/dev/null) == "$1" ]]; }
printf 'nothing yet' | xclip -quiet -selection clipboard -i >/dev/null 2>&1 &
xs_wait_until 15 clipboard_is 'nothing yet'
xdotool key ctrl+c
xs_wait_until 15 clipboard_is 248 || { echo "the window did not answer Ctrl+C" >&2; exit 1; }

frame=$(xwininfo -id "$main" -tree | awk '/Parent window id:/ {print $4}')
mkdir -p docs
import -window "$frame" docs/screenshot.png
echo "wrote docs/screenshot.png"
