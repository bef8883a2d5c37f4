#!/usr/bin/env bash
# Takes docs/screenshot.png: TUVOCalc as it opens, in its window manager frame, on a private Xvfb.
#   scripts/screenshot.sh [--scale S] [PATH/TO/TUVOCalc]   (default: builds build/debug/TUVOCalc)
# --scale S sets the X resources' Xft.dpi to S times 96, as a desktop's scaling setting does, and
# writes docs/screenshot-Sx.png. --wayland takes docs/screenshot-wayland.png instead: the whole
# screen of a small headless weston, its panel and the window in the frame Qt draws there.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

mode=x11
scale=1
case ${1:-} in
--scale)
    scale=$2
    shift 2
    ;;
--wayland | --in-weston)
    mode=${1#--}
    shift
    ;;
esac
shot=docs/screenshot.png
[[ $scale == 1 ]] || shot=docs/screenshot-${scale}x.png
program=${1:-}
if [[ -z $program ]]; then
    cmake --preset debug >/dev/null
    cmake --build --preset debug --target TUVOCalc
    program=$root/build/debug/TUVOCalc
fi

if [[ $mode == wayland ]]; then
    TUVO_WESTON_SIZE=400x240 TUVO_WESTON_DEBUG=1 \
        exec "$root/tests/window/on-weston.sh" "$0" --in-weston "$program"
fi
if [[ $mode == in-weston ]]; then
    command -v weston-screenshooter >/dev/null || { echo "missing weston-screenshooter" >&2; exit 1; }
    tmp=$(mktemp -d "${TMPDIR:-/tmp}/tuvo-shot.XXXXXX")
    app=
    trap '[[ -n $app ]] && kill "$app" 2>/dev/null; rm -rf "$tmp"' EXIT
    # The protocol log tells when the window has its first buffer.
    WAYLAND_DEBUG=client "$program" </dev/null >/dev/null 2>"$tmp/app.log" &
    app=$!
    shoot() {
        rm -rf "$tmp/shot" && mkdir "$tmp/shot"
        (cd "$tmp/shot" && weston-screenshooter >/dev/null 2>&1) || return 1
        mv "$tmp"/shot/*.png "$tmp/$1.png"
    }
    tries=200
    until grep -q 'attach(wl_buffer' "$tmp/app.log"; do
        ((--tries > 0)) || { echo "the window never drew" >&2; exit 1; }
        sleep 0.05
    done
    # Drawn once two screenshots in a row are the same.
    shoot last
    for ((i = 0; i < 50; i++)); do
        shoot now
        cmp -s "$tmp/now.png" "$tmp/last.png" && break
        mv "$tmp/now.png" "$tmp/last.png"
    done
    mkdir -p docs
    cp "$tmp/now.png" docs/screenshot-wayland.png
    echo "wrote docs/screenshot-wayland.png"
    exit 0
fi
for tool in Xvfb openbox xdotool xclip xwininfo xrdb import; do
    command -v "$tool" >/dev/null || { echo "missing $tool: install scripts/deps/e2e.txt" >&2; exit 1; }
done

# shellcheck source=scripts/xsession.sh
source "$root/scripts/xsession.sh"
xs_start_x
if [[ $scale != 1 ]]; then
    echo "Xft.dpi: $(awk -v s="$scale" 'BEGIN { print s * 96 }')" | xrdb -merge -nocpp
fi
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
import -window "$frame" "$shot"
echo "wrote $shot"
