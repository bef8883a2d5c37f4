#!/usr/bin/env bash
# End to end: the real TUVOCalc on a real X server with a window manager, driven by real X input
# (XTEST through xdotool), the way a user works it from the keyboard.
#
#   tuvocalc_e2e.sh PATH/TO/TUVOCalc
#
# Field texts are read from outside as a user would copy them: a click into the field, Ctrl+A,
# Ctrl+C, then the X clipboard. Before each copy the clipboard is taken over with a fresh token,
# so a copy that did not happen can never pass for one that did, and the text read is always the
# one copied after every earlier key was handled (the X server keeps one client's input in order).
set -euo pipefail

program=${1:?usage: tuvocalc_e2e.sh PATH/TO/TUVOCalc}
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=tests/e2e/common.sh
source "$here/common.sh"
need_tools Xvfb openbox xdotool xclip xprop xwininfo
end_if_missing


# Centres of the controls in client pixels, from the window's fixed layout.
declare -A centre=(
    [edtA1]="36 26"
    [edtA2]="36 50"
    [edtTUVO]="192 42"
    [btnCalcTUVO]="136 28"
    [btnCalcBytes]="136 52"
)

focus_is() { [[ $(xdotool getwindowfocus 2>/dev/null) == "$1" ]]; }

# Keys go to whichever window has the X focus: wait until that is the one meant.
keys_to() {
    local window=$1
    shift
    xs_wait_until 15 focus_is "$window" || die "window $window never got the keyboard focus"
    xdotool "$@"
}

# click CONTROL [BUTTON]
click() {
    local x y
    read -r x y <<<"${centre[$1]}"
    xdotool mousemove --window "$main" "$x" "$y" click "${2:-1}"
}

clip_count=0
clip_selection=clipboard
clip_now() { timeout 5 xclip -o -selection "$clip_selection" 2>/dev/null; }
clip_holds_token() { [[ $(clip_now) == "$clip_token" ]]; }
clip_changed() {
    local text
    text=$(clip_now) || return 1
    [[ $text != "$clip_token" ]] || return 1
    clipped=$text
}
# clip_arm [clipboard|primary]
clip_arm() {
    clip_selection=${1:-clipboard}
    clip_count=$((clip_count + 1))
    clip_token="tuvo-e2e-token-$$-$clip_count"
    # xclip serves the token until someone else owns the clipboard, then exits by itself (and
    # with the X server at the latest).
    printf '%s' "$clip_token" | xclip -quiet -selection "$clip_selection" -i >/dev/null 2>&1 &
    clip_pid=$!
    xs_wait_until 15 clip_holds_token || die "could not take over the $clip_selection selection"
}
# Sets $clipped to what was copied since clip_arm.
clip_take() {
    clipped=""
    local status=0
    xs_wait_until 15 clip_changed || status=1
    # Normally gone already, having lost the clipboard; our own child either way.
    kill "$clip_pid" 2>/dev/null || true
    wait "$clip_pid" 2>/dev/null || true
    return "$status"
}

# Sets $text to the field's text. Leaves the focus in that field with its text selected.
read_field() {
    clip_arm
    click "$1"
    keys_to "$main" key ctrl+a ctrl+c
    clip_take || die "nothing was copied from $1"
    text=$clipped
}
# The same through the primary selection, which selecting the text sets on X11; for when the
# clipboard must be left alone.
read_field_by_primary() {
    clip_arm primary
    click "$1"
    keys_to "$main" key ctrl+a
    clip_take || die "selecting the text of $1 set no primary selection"
    text=$clipped
}

expect_fields() {
    local a1=$1 a2=$2 value=$3 step=$4
    read_field edtTUVO
    expect "$step: edtTUVO" "$value" "$text"
    read_field edtA1
    expect "$step: edtA1" "$a1" "$text"
    read_field edtA2
    expect "$step: edtA2" "$a2" "$text"
}

# The visible windows of the program whose title is exactly $1 (xdotool's own name matching
# ignores case and matches parts).
windows_titled() {
    local id
    for id in $(xdotool search --all --pid "$app" --onlyvisible --name '' 2>/dev/null); do
        [[ $(xdotool getwindowname "$id" 2>/dev/null) == "$1" ]] && echo "$id"
    done
    return 0
}
one_window() {
    local ids
    ids=$(windows_titled "$1")
    [[ -n $ids && $(wc -l <<<"$ids") -eq 1 ]] || return 1
    found=$ids
}
no_window() { [[ -z $(windows_titled "$1") ]]; }
list_windows() {
    local id
    for id in $(xdotool search --all --pid "$app" --onlyvisible --name '' 2>/dev/null); do
        echo "  window $id: '$(xdotool getwindowname "$id")'" >&2
    done
}

# --- Start-up ---------------------------------------------------------------------------------

xs_start_x
xs_start_wm

start_program "$program"

if ! xs_wait_until 60 one_window 'TUVO Calc'; then
    list_windows
    # Whether it hangs before its window, or ended, and what the window manager shows.
    if kill -0 "$app" 2>/dev/null; then
        wm=ended
        kill -0 "${xs_pids[1]}" 2>/dev/null && wm=runs
        echo "  the program still runs, the window manager $wm; the screen's top-level windows:" >&2
        xwininfo -root -children 2>/dev/null | grep '^ *0x' | grep -v '(has no name)' | head -n 20 >&2
    else
        status=0
        wait "$app" || status=$?
        echo "  the program ended, exit code $status" >&2
    fi
    die "no window titled 'TUVO Calc' appeared"
fi
main=$found
echo "ok   a window titled 'TUVO Calc' appeared"

geometry=$(xwininfo -id "$main")
width=$(awk '/^ *Width:/ {print $2}' <<<"$geometry")
height=$(awk '/^ *Height:/ {print $2}' <<<"$geometry")
expect "client size" "217x73" "${width}x${height}"
# The window manager puts the client into a frame of its own: its corner is the outer frame's.
frame=$(xwininfo -id "$main" -tree | awk '/Parent window id:/ {print $4}')
frame_geometry=$(xwininfo -id "$frame")
frame_x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$frame_geometry")
frame_y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$frame_geometry")
expect "outer frame position" "390,215" "$frame_x,$frame_y"
# Only the first bytes: enough to see an icon is there (and no pipe to close early on xprop).
icon=$(xprop -id "$main" -len 8 _NET_WM_ICON)
if grep -q 'Icon (' <<<"$icon"; then
    echo "ok   the window carries an icon"
else
    fail "the window carries no icon (_NET_WM_ICON)"
fi
# What the window manager offers for the window: minimise and close, but no maximise and no resize.
actions=$(xprop -id "$main" _NET_WM_ALLOWED_ACTIONS)
for action in MINIMIZE CLOSE; do
    if grep -q "_NET_WM_ACTION_$action\b" <<<"$actions"; then
        echo "ok   the window manager offers $action"
    else
        fail "the window manager offers no $action: $actions"
    fi
done
for action in MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE; do
    if grep -q "_NET_WM_ACTION_$action\b" <<<"$actions"; then
        fail "the window manager offers $action: $actions"
    else
        echo "ok   the window manager offers no $action"
    fi
done

# A double click on the title bar, which openbox takes for maximise; checked once the steps
# below, each waiting for its effect, have given the window manager time to answer.
client_y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$geometry")
xdotool mousemove "$((frame_x + width / 2))" "$(((frame_y + client_y) / 2))" click --repeat 2 \
    --delay 80 1
xdotool mousemove 0 0

# --- Both conversions, from the keyboard alone ------------------------------------------------

# Typing at once replaces "248" only if A1 has the focus with its whole text selected; Tab
# selects A2's "23" for the same reason. 255 / 255 gives 2295.
keys_to "$main" type --delay 20 255
keys_to "$main" key Tab
keys_to "$main" type --delay 20 255
keys_to "$main" key Return
expect_fields 255 255 2295 "255 Tab 255 Enter"

# The reading left the focus in A2. Tab goes on in the tab order past HEX and both buttons to
# the value field and selects it.
keys_to "$main" key Tab Tab Tab Tab
keys_to "$main" type --delay 20 601
keys_to "$main" key Return
expect_fields 249 97 601 "Tab x4 601 Enter"

# HEX on by Space on the check box (Tab from A2), then the keypad's Enter in the value field.
keys_to "$main" key Tab space Tab Tab Tab
keys_to "$main" key KP_Enter
expect_fields F9 61 601 "HEX on, keypad Enter in the value field"

# --- Conversion errors ------------------------------------------------------------------------

# mode (as the HEX box is left) | A2 text | how the value calculation is asked for | message
error_cases=(
    "hex|zz|Enter in A2|No Hex-Number."
    "dec|abc|click on = >|'abc' is not a valid integer value."
)
hex_on=true
for case in "${error_cases[@]}"; do
    IFS='|' read -r mode a2 how message <<<"$case"
    want_hex=false
    [[ $mode == hex ]] && want_hex=true
    if [[ $want_hex != "$hex_on" ]]; then
        # HEX is the control after A2 in the tab order.
        click edtA2
        keys_to "$main" key Tab space
        hex_on=$want_hex
    fi
    click edtA2
    keys_to "$main" key ctrl+a
    keys_to "$main" type --delay 20 "$a2"
    read_field edtA1
    before_a1=$text
    read_field edtTUVO
    before_value=$text
    read_field edtA2
    expect "$how: A2 as typed" "$a2" "$text"

    case $how in
    "Enter in A2") keys_to "$main" key Return ;;
    "click on = >") click btnCalcTUVO ;;
    esac
    if ! xs_wait_until 30 one_window Tuvocalc; then
        list_windows
        die "$how with A2 '$a2': no box titled 'Tuvocalc' appeared"
    fi
    box=$found
    echo "ok   $how with A2 '$a2': a box titled 'Tuvocalc' appeared"
    # It belongs to the main window, and is modal.
    owner_id=$(xprop -id "$box" WM_TRANSIENT_FOR | awk '{print $NF}')
    expect "$how: the box is transient for" "$(printf '0x%x' "$main")" "$owner_id"
    state=$(xprop -id "$box" _NET_WM_STATE)
    if grep -q _NET_WM_STATE_MODAL <<<"$state"; then
        echo "ok   $how: the box is modal"
    else
        fail "$how: the box is not modal: $state"
    fi
    # The box copies its caption and text on Ctrl+C, as a standard message box does.
    clip_arm
    keys_to "$box" key ctrl+c
    if clip_take; then
        # Lines may end in CR LF, as Windows ends those of a message box it copies.
        clipped=${clipped//$'\r'/}
        grep -qxF 'Tuvocalc' <<<"$clipped" || fail "$how: the copied box names no caption 'Tuvocalc': '$clipped'"
        if grep -qxF "$message" <<<"$clipped"; then
            echo "ok   $how: the box says \"$message\""
        else
            fail "$how: expected the box to say \"$message\"; it copied: '$clipped'"
        fi
    else
        fail "$how: Ctrl+C in the box copied nothing"
    fi
    keys_to "$box" key Return
    xs_wait_until 30 no_window Tuvocalc || die "$how: Enter did not close the box"
    expect_fields "$before_a1" "$a2" "$before_value" "after the box for A2 '$a2'"
done

# --- Mouse entry and typing limits ------------------------------------------------------------

# HEX is off again and the value field holds "601". Entering it by a click selects nothing, so a
# typed 7 goes in beside the digits instead of replacing them.
click edtTUVO
keys_to "$main" type --delay 20 7
read_field edtTUVO
if [[ ${#text} -eq 4 && ${text/7/} == 601 ]]; then
    echo "ok   a click into the value field selected nothing: '$text'"
else
    fail "a click into the value field: expected 601 with a 7 put in, got '$text'"
fi

# HEX | field | typed after Ctrl+A | what the field keeps
limit_cases=(
    "off|edtA1|1234|123"
    "off|edtTUVO|12345|1234"
    "on|edtA2|abc|ab"
)
for case in "${limit_cases[@]}"; do
    IFS='|' read -r hex field typed want <<<"$case"
    if [[ $hex == on && $hex_on == false ]]; then
        click edtA2
        keys_to "$main" key Tab space
        hex_on=true
    fi
    click "$field"
    keys_to "$main" key ctrl+a
    keys_to "$main" type --delay 20 "$typed"
    read_field "$field"
    expect "HEX $hex, typing '$typed' into $field" "$want" "$text"
done
# Switching HEX on cuts nothing already there.
read_field edtA1
expect "HEX switched on: edtA1 keeps its three characters" 123 "$text"

# A paste takes what fits, by either X selection. Each is read back through the other one, so
# that the reading cannot take over the selection before the program has pasted from it.
# selection pasted from | how | read back by
paste_cases=(
    "primary|middle click|clipboard"
    "clipboard|Shift+Insert|primary"
)
for case in "${paste_cases[@]}"; do
    IFS='|' read -r selection how readback <<<"$case"
    # Emptied without selecting anything, which would set the primary selection.
    click edtA2
    keys_to "$main" key End BackSpace BackSpace BackSpace
    printf 98765 | xclip -quiet -selection "$selection" -i >/dev/null 2>&1 &
    owner=$!
    clip_selection=$selection clip_token=98765 xs_wait_until 15 clip_holds_token \
        || die "could not set the $selection selection"
    case $how in
    "middle click") click edtA2 2 ;;
    "Shift+Insert") keys_to "$main" key shift+Insert ;;
    esac
    if [[ $readback == primary ]]; then
        read_field_by_primary edtA2
    else
        read_field edtA2
    fi
    kill "$owner" 2>/dev/null || true
    wait "$owner" 2>/dev/null || true
    expect "HEX on, pasting 98765 by $how into empty edtA2" 98 "$text"
done

# --- Esc closes nothing; Alt+F4 ends the program with exit code 0 -----------------------------

keys_to "$main" key Escape
# Reading a field after Esc proves the key was handled before the window is looked for.
read_field edtTUVO
if one_window 'TUVO Calc'; then
    echo "ok   Esc left the window open"
else
    fail "Esc closed the window"
fi

after=$(xwininfo -id "$frame")
expect "frame after a title double click" "$frame_x,$frame_y ${width}x${height}" \
    "$(awk '/Absolute upper-left X:/ {print $4}' <<<"$after"),$(awk \
        '/Absolute upper-left Y:/ {print $4}' <<<"$after") $(xwininfo -id "$main" |
        awk '/^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print w "x" h}')"
if grep -q MAXIMIZED <<<"$(xprop -id "$main" _NET_WM_STATE)"; then
    fail "the window is maximised after a title double click"
else
    echo "ok   not maximised after a title double click"
fi

keys_to "$main" key alt+F4
expect_end_after Alt+F4

end_checks
