#!/usr/bin/env bash
# TUVOCalc.exe end to end: the real program under Wine on an X server of its own with a window
# manager, driven by real X key presses and mouse clicks (xdotool). What the window holds is
# read back by probe.exe, a Win32 helper in the same Wine prefix.
#
#   e2e.sh TUVOCalc.exe probe.exe launch.exe
#
# Waits are bounded and wait for a state, never for a time. A key whose effect is that nothing
# happens is followed by one with a visible effect, and the check comes after that.
set -uo pipefail

exe=$1
probe=$2
launch=$3

# shellcheck source=tests/win32/wine-session.sh
source "$(dirname "$0")/wine-session.sh"

# --- the display, the window manager and the Wine prefix -----------------------------------

# Without a window manager Wine sends keys to the window under the pointer.
xs_start_x || fatal "no X server"
xs_start_wm || fatal "no window manager"

tuvo_wine_prefix
exe_path=$(winepath -w "$exe")

# --- helpers --------------------------------------------------------------------------------

declare -A S

load_state() {
    S=()
    local key value
    while IFS='=' read -r key value; do
        S[$key]=$value
    done < <(tr -d '\r' <"$work/state")
}

dump() {
    wine "$probe" dump >"$work/state" 2>/dev/null </dev/null
    load_state
}

# Waits until KEY reads VALUE (bounded), then holds the state in S.
wait_for() {
    local key=$1 value=$2 seconds=${3:-20}
    if ! wine "$probe" wait "$key" "$value" "$seconds" >"$work/state" 2>/dev/null </dev/null; then
        load_state
        fail "$key never became '$value' (it is '${S[$key]-<none>}')"
        return 1
    fi
    load_state
}

check() {
    local key=$1 want=$2
    [ "${S[$key]-<none>}" = "$want" ] || fail "$key is '${S[$key]-<none>}', want '$want'"
}

# At least that much: controls that grow to fit their text push the next ones right or down.
check_ge() {
    local key=$1 want=$2
    [ "${S[$key]-0}" -ge "$want" ] 2>/dev/null || fail "$key is '${S[$key]-<none>}', want at least $want"
}

# Rows of "key value": every row checked against the last state read.
check_rows() {
    local key value
    while read -r key value; do
        [ -z "$key" ] && continue
        check "$key" "$value"
    done
}

# The state of A1, A2, the value field and HEX, to compare after something that must change
# nothing.
fields() {
    echo "${S[edtA1.text]}|${S[edtA2.text]}|${S[edtTUVO.text]}|${S[chkbxHex.checked]}"
}

keys() {
    xdotool key --delay 30 "$@"
}

type_text() {
    xdotool type --delay 30 "$1"
}

click() {
    local control=$1
    xdotool mousemove --sync "${S[$control.screenx]}" "${S[$control.screeny]}" click 1
}

# Waits until the form is Windows' active window, then sees that the X keyboard focus is on it
# too. Windows gives the foreground window the keyboard; Wine 10 under openbox now and then leaves
# a new or restored window without the X focus (Wine 8 did not), and the keys typed next would go
# nowhere. There the window manager is asked to focus it, as a click on the window would.
wait_active() {
    wait_for form.active 1 "$@" || return 1
    local window
    window=$(xdotool search --onlyvisible --name '^TUVO Calc$' | head -n 1)
    [ -n "$window" ] || return 0
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$window" ] && return 0
    echo "  (the window has no X keyboard focus: the window manager is asked to give it)"
    xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
}

# Starts TUVOCalc.exe through launch.exe with that show command (1 normal, 3 maximised,
# 7 minimised without activation), and Wine's debug channels as the second argument says.
start_app() {
    WINEDEBUG=${2:-$WINEDEBUG} wine "$launch" "$1" "$exe_path" </dev/null >"$work/app.log" 2>&1 &
    wine_pid=$!
}

# Whether the program has loaded a module (file name), by the loader's report (start_app ...
# +loaddll). launch.exe reports there too, but loads nothing asked about here.
loaded() {
    grep -qiF "\\$1\"" "$work/app.log"
}

# Waits for the program to end (bounded) and checks its exit code.
expect_exit() {
    if wine_wait "$wine_pid" 60; then
        [ "$wine_rc" = "$1" ] || fail "exit code $wine_rc, want $1"
    else
        fail "the program did not end"
    fi
    wine_pid=
}

muldiv() { echo $((($1 * $2 + $3 / 2) / $3)); }

# --- start-up -------------------------------------------------------------------------------

section="start-up"
echo "== $section"
start_app 1 +loaddll
wait_active 60 || fatal "the window did not appear: $(cat "$work/app.log")"
check_rows <<'EOF'
form.caption TUVO Calc
form.left 390
form.top 215
form.sysmenu 1
form.minimizebox 1
form.maximizebox 0
form.sizable 0
form.zoomed 0
form.owner 1
app.title Tuvocalc
app.visible 1
focus edtA1
edtA1.text 248
edtA1.selstart 0
edtA1.selend 3
edtA2.text 23
edtTUVO.text 601
edtA1.limit 3
edtA2.limit 3
edtTUVO.limit 4
chkbxHex.text HEX
chkbxHex.checked 0
chkbxHex.auto2state 1
btnCalcTUVO.default 0
btnCalcBytes.default 0
Label1.text A1
Label2.text A2
Label3.text TUVO
Label4.text tuvocalc.example
Label1.tabstop 0
Label4.tabstop 0
XPManifest1.exists 0
box.exists 0
EOF
# The stored layout or, where a text needs more room, larger (the form's own test measures
# the texts): name left top width height, in client pixels at 96 pixels per inch.
check_ge form.clientwidth 217
check_ge form.clientheight 73
while read -r name left top width height; do
    check_ge "$name.left" "$left"
    check_ge "$name.top" "$top"
    if [ -n "$width" ]; then
        check_ge "$name.width" "$width"
        check_ge "$name.height" "$height"
    fi
done <<'EOF'
edtA1 24 16 25 21
edtA2 24 40 25 21
chkbxHex 56 16 41 17
btnCalcTUVO 104 16 65 25
btnCalcBytes 104 40 65 25
edtTUVO 176 32 33 21
Label1 8 16
Label2 8 40
Label3 176 16
Label4 112 0
EOF
# Wine answers no WM_GETICON from another process, but hands the window's icons to the window
# manager: MAINICON in its small and large size.
form_xid=$(xdotool search --name '^TUVO Calc$' | head -n1)
icon_sizes=$(xprop -id "$form_xid" -len 1000000 _NET_WM_ICON 2>/dev/null |
    grep -oE 'Icon \([0-9]+ x [0-9]+\)' | tr '\n' ' ')
[ "$icon_sizes" = "Icon (32 x 32) Icon (16 x 16) " ] || fail "the window's icons are '$icon_sizes'"
# Wine may call the window active before the window manager has handed it the X keyboard
# focus; on a loaded machine the first keys then went nowhere.
x_focus_is() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
xs_wait_until 30 x_focus_is "$form_xid" || fail "the window never got the keyboard focus"
# Labels fit their text: as wide as needed, never wider than the space the form gives them.
[ "${S[Label3.width]}" -gt 0 ] || fail "Label3 has no width"
# Assistive technology's libraries wait until it asks; a control then answers with its object.
# (msimg32 is not the program's: Wine's theme library loads it to draw the themed controls.)
exe_name=$(basename "$exe")
loaded "$exe_name" || fail "the loader's report (+loaddll) does not show $exe_name"
for dll in oleacc.dll oleaut32.dll; do
    if loaded $dll; then fail "$dll is loaded at start, before anything asks"; fi
done
answer=$(wine "$probe" ask btnCalcTUVO 2>/dev/null </dev/null | tr -d '\r')
[ "${answer:-0}" != 0 ] || fail "btnCalcTUVO gave no accessible object (answer '$answer')"
for dll in oleacc.dll oleaut32.dll; do
    loaded $dll || fail "$dll is not loaded after WM_GETOBJECT"
done

# --- conversions, by Enter and by the buttons -----------------------------------------------

section="conversions"
echo "== $section"
# Enter in A1 runs the value calculation on the default texts and leaves the focus there.
keys Return
wait_for edtTUVO.text 271
check focus edtA1
check edtA1.text 248

# Typing replaces the selection, a fourth character is refused; Tab selects the next edit's
# text.
type_text 2491
keys Tab
wait_for focus edtA2
check edtA1.text 249
check edtA2.selstart 0
check edtA2.selend 2
type_text 97
keys Return
wait_for edtTUVO.text 601

# Shift+Tab wraps from the first control to the last; Shift+Enter is Enter.
keys shift+Tab shift+Tab
wait_for focus edtTUVO
check edtTUVO.selstart 0
check edtTUVO.selend 3
type_text 22957 # the fifth is refused
keys shift+Return
wait_for edtA1.text 255
check edtA2.text 255
check edtTUVO.text 2295

# A click into an edit selects nothing; a click on "< =" runs the byte calculation.
click edtTUVO
keys End BackSpace BackSpace BackSpace BackSpace
wait_for edtTUVO.text ""
check edtTUVO.selstart "${S[edtTUVO.selend]}"
type_text 100
wait_for edtTUVO.text 100
click btnCalcBytes
wait_for edtA1.text 100
check edtA2.text 0
check focus btnCalcBytes
check btnCalcBytes.default 1

# --- the HEX switch and the limits ----------------------------------------------------------

section="hex"
echo "== $section"
keys shift+Tab shift+Tab
wait_for focus chkbxHex
keys space
wait_for chkbxHex.checked 1
check edtA1.limit 2
check edtA2.limit 2
check edtA1.text 100 # not cut to the new limit

# Enter on the check box presses nothing (there is no default button); Tab shows it is done.
before=$(fields)
keys Return Tab
wait_for focus btnCalcTUVO
[ "$(fields)" = "$before" ] || fail "Enter on the check box changed $before to $(fields)"

# A three-character text stays, and nothing can be added to it.
click edtA1
keys End
type_text 5
keys Tab
wait_for focus edtA2
check edtA1.text 100
# Two hex digits fit, the third is refused, either case is kept.
type_text abc
keys Tab
wait_for focus chkbxHex
check edtA2.text ab

# The value calculation reads both as hex: A2 "ab" is 171, A1 "100" is 256, cut to 0.
keys Tab Return
wait_for edtTUVO.text 0
keys Tab Tab
wait_for focus edtTUVO
type_text 601
keys Return
wait_for edtA1.text F9
check edtA2.text 61

# A paste takes what fits.
wine "$probe" clip ABC </dev/null >/dev/null 2>&1 || fail "cannot fill the clipboard"
keys shift+Tab shift+Tab shift+Tab shift+Tab
wait_for focus edtA2
check edtA2.selend 2
keys ctrl+v Tab
wait_for focus chkbxHex
check edtA2.text AB

# A mouse click switches it off again.
click chkbxHex
wait_for chkbxHex.checked 0
check edtA1.limit 3
check edtA2.limit 3
check focus chkbxHex

# --- keyboard navigation --------------------------------------------------------------------

section="navigation"
echo "== $section"
# key, then the control that has the focus afterwards and what else must hold
while read -r key focus extra; do
    keys "$key"
    wait_for focus "$focus" || continue
    for pair in $extra; do
        check "${pair%%=*}" "${pair#*=}"
    done
done <<'EOF'
Tab        btnCalcTUVO   btnCalcTUVO.default=1 btnCalcBytes.default=0
Right      btnCalcBytes  btnCalcBytes.default=1 btnCalcTUVO.default=0
Down       edtTUVO       edtTUVO.selstart=0 edtTUVO.selend=3 btnCalcBytes.default=0
Tab        edtA1         edtA1.selstart=0 edtA1.selend=2
Tab        edtA2         edtA2.selstart=0 edtA2.selend=2
Tab        chkbxHex
Left       edtA2
Tab        chkbxHex
Down       btnCalcTUVO   btnCalcTUVO.default=1
Up         chkbxHex      btnCalcTUVO.default=0
Right      btnCalcTUVO
shift+Tab  chkbxHex
shift+Tab  edtA2
shift+Tab  edtA1
shift+Tab  edtTUVO
shift+Tab  btnCalcBytes  btnCalcBytes.default=1
Left       btnCalcTUVO   btnCalcTUVO.default=1
Tab        btnCalcBytes
Tab        edtTUVO
Tab        edtA1
EOF

# Esc closes nothing.
keys Escape Tab
wait_for focus edtA2
check form.exists 1
check box.exists 0

# Enter on a focused button runs it: "< =" on 601 gives 249 and 97 (decimal again).
keys Tab Tab Tab
wait_for focus btnCalcBytes
keys Return
wait_for edtA1.text 249
check edtA2.text 97
check focus btnCalcBytes

# --- a conversion error ---------------------------------------------------------------------

section="error box"
echo "== $section"
keys shift+Tab shift+Tab shift+Tab
wait_for focus edtA2
type_text abc
wait_for edtA2.text abc
before=$(fields)
click btnCalcTUVO
wait_for box.exists 1
# The quote shown isolated, between FIRST STRONG ISOLATE and POP DIRECTIONAL ISOLATE.
check box.text "'"$'\xe2\x81\xa8'"abc"$'\xe2\x81\xa9'"' is not a valid integer value."
check_rows <<'EOF'
box.caption Tuvocalc
box.buttons OK
box.icon 1
form.enabled 0
EOF
# OK by the keyboard, as a user would.
keys Return
wait_for box.exists 0
check form.enabled 1
check focus btnCalcTUVO
[ "$(fields)" = "$before" ] || fail "the error changed $before to $(fields)"

# --- closing --------------------------------------------------------------------------------

section="close"
echo "== $section"
keys alt+F4
expect_exit 0

# --- the launch request ---------------------------------------------------------------------

section="maximised"
echo "== $section"
start_app 3 # SW_SHOWMAXIMIZED
wait_for form.visible 1 30
check form.zoomed 1
check form.maximizebox 0
check focus edtA1
check edtA1.selend 3
wait_active
keys alt+F4
expect_exit 0

section="minimised"
echo "== $section"
start_app 7 # SW_SHOWMINNOACTIVE
wait_for form.exists 1 60 # a Wine program start, which a loaded machine slows
wait_for app.iconic 1
check form.visible 0
# What a click on the taskbar button does: the form appears, ready for typing.
wine "$probe" restore </dev/null >/dev/null 2>&1
wait_for form.visible 1
wait_for app.iconic 0
check focus edtA1
check edtA1.selstart 0
check edtA1.selend 3
wait_active
# The minimise button minimises the application: the form goes with it and comes back.
xdotool search --name '^TUVO Calc$' windowminimize
wait_for app.iconic 1
check form.visible 0
wine "$probe" restore </dev/null >/dev/null 2>&1
wait_for form.visible 1
check focus edtA1
wait_active
keys alt+F4
expect_exit 0

# --- another pixel density ------------------------------------------------------------------

section="144 dpi"
echo "== $section"
tuvo_wine_logpixels 144
# The font height follows the pixels per inch: -11 * 144 / 96 = -16.5, rounded away from 0.
wine "$probe" fontheight -17 >"$work/font" 2>/dev/null </dev/null
text_height=$(tr -d '\r' <"$work/font" | sed -n 's/^textheight=//p')
dpi=$(tr -d '\r' <"$work/font" | sed -n 's/^dpi=//p')
if [ "$dpi" != 144 ]; then
    fail "Wine did not take 144 pixels per inch (it has '$dpi')"
else
    echo "  text height at 144 pixels per inch: $text_height"
    start_app 1
    wait_active 60
    # Everything else follows the new text height over 13, or grows from there to fit.
    check_ge form.clientwidth "$(muldiv 217 "$text_height" 13)"
    check_ge form.clientheight "$(muldiv 73 "$text_height" 13)"
    check form.left 390
    check form.top 215
    while read -r name left top width height; do
        check_ge "$name.left" "$(muldiv "$left" "$text_height" 13)"
        check_ge "$name.top" "$(muldiv "$top" "$text_height" 13)"
        check_ge "$name.width" "$(muldiv "$width" "$text_height" 13)"
        check_ge "$name.height" "$(muldiv "$height" "$text_height" 13)"
    done <<'EOF'
edtA1 24 16 25 21
chkbxHex 56 16 41 17
btnCalcBytes 104 40 65 25
edtTUVO 176 32 33 21
EOF
    [ "${S[Label3.height]}" = "$text_height" ] || fail "Label3 is ${S[Label3.height]} high, the text $text_height"
    keys alt+F4
    expect_exit 0
fi

echo "e2e: $failures failure(s)"
[ "$failures" -eq 0 ]
