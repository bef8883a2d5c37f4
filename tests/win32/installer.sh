#!/usr/bin/env bash
# The installer as a user meets it, under Wine in a fresh prefix: its licence page, a silent
# install for all users (Wine's user is an administrator) and one for the current user only,
# the files, the Start menu shortcut and the uninstall entry each puts where they belong, the
# installed program started through its shortcut's target and closed, and a silent uninstall
# that takes all of it away again and nothing else.
#
#   installer.sh SETUP.exe LICENSE.txt probe.exe launch.exe shortcut.exe
set -uo pipefail

setup=$1
licence=$2
probe=$3
launch=$4
shortcut=$5

# shellcheck source=tests/win32/wine-session.sh
source "$(dirname "$0")/wine-session.sh"

expect() {
    local what=$1 got=$2 want=$3
    [ "$got" = "$want" ] || fail "$what is '$got', want '$want'"
}

xs_start_x || fatal "no X server"
tuvo_wine_prefix
drive=$WINEPREFIX/drive_c
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\TUVOCalc'
wine_env() { wine cmd /c echo "%$1%" </dev/null 2>/dev/null | tr -d '\r'; }
local_appdata=$(wine_env LOCALAPPDATA)
appdata=$(wine_env APPDATA)

# The values of a registry key as "name type data" lines, sorted; nothing if there is no key.
reg_values() {
    wine reg query "$1" 2>/dev/null </dev/null | tr -d '\r' |
        sed -n 's/^    \([^ ].*\)    \(REG_[A-Z_]*\)    \(.*\)$/\1 \2 \3/p' | sort
}

# Every file and folder under the places an installer may write to, for a before/after diff.
snapshot() {
    (cd "$drive" && find "Program Files" ProgramData users -path '*/Temp' -prune -o -print | sort)
}

wine_path() { winepath -u "$1" 2>/dev/null; }

# Waits, bounded, until a Unix path is gone: the uninstaller runs on from a copy of itself
# after the command that started it has returned.
wait_gone() {
    xs_wait_until 60 test ! -e "$1"
}

# --- the licence page -----------------------------------------------------------------------

section="licence page"
echo "== $section"
wine "$setup" </dev/null >"$work/setup.log" 2>&1 &
wine_pid=$!
if wine "$probe" texts "TUVO Calc Setup" 60 >"$work/texts" 2>/dev/null </dev/null; then
    page=$(tr -d '\r' <"$work/texts" | sed -n 's/^RichEdit20[AW]=//p' | sed 's/\\r//g; s/\\n//g')
    want=$(tr -d '\r\n' <"$licence")
    expect "the licence page's text" "$page" "$want"
else
    fail "the installer showed no window: $(cat "$work/setup.log")"
fi
kill "$wine_pid" 2>/dev/null
wait "$wine_pid" 2>/dev/null
wine_pid=
# Nothing is installed before the last page.
before=$(snapshot)

# One silent install, then its uninstall. MODE is AllUsers or CurrentUser.
round() {
    local mode=$1 hive folder menu
    section="install, $mode"
    echo "== $section"
    local args=(/S)
    if [ "$mode" = AllUsers ]; then
        hive=HKLM
        folder='C:\Program Files\TUVO Calc'
        menu='C:\ProgramData\Microsoft\Windows\Start Menu\Programs'
    else
        args+=(/CurrentUser)
        hive=HKCU
        folder="$local_appdata\\Programs\\TUVO Calc"
        menu="$appdata\\Microsoft\\Windows\\Start Menu\\Programs"
    fi
    local other=HKCU
    [ "$hive" = HKCU ] && other=HKLM

    wine "$setup" "${args[@]}" </dev/null >"$work/setup.log" 2>&1 || fail "setup failed: $(cat "$work/setup.log")"
    local dir lnk
    dir=$(wine_path "$folder")
    lnk=$(wine_path "$menu\\TUVO Calc.lnk")
    expect "the installed files" "$(cd "$dir" 2>/dev/null && LC_ALL=C ls | tr '\n' ' ')" \
        "LICENSE.txt README.txt TUVOCalc.exe Uninstall.exe tuvo.exe "
    expect "the installed command" "$(wine "$dir/tuvo.exe" encode 601 </dev/null 2>&1 | tr -d '\r')" "249 97"
    cmp -s "$dir/LICENSE.txt" "$licence" || fail "the installed LICENSE.txt differs"

    # The Start menu entry, as the shell reads it.
    wine "$shortcut" "$menu\\TUVO Calc.lnk" >"$work/lnk" 2>/dev/null </dev/null || fail "no shortcut $menu\\TUVO Calc.lnk"
    expect "the shortcut" "$(tr -d '\r' <"$work/lnk" | grep -E '^(target|arguments|icon|iconindex)=' | tr '\n' '|')" \
        "target=$folder\\TUVOCalc.exe|arguments=|icon=$folder\\TUVOCalc.exe|iconindex=0|"

    # The uninstall entry, in the hive of the mode only.
    local size_kb
    size_kb=$(($(cat "$dir"/* | wc -c) / 1024))
    local values
    values=$(reg_values "$hive\\$uninstall_key")
    local estimated
    estimated=$(sed -n 's/^EstimatedSize REG_DWORD //p' <<<"$values")
    # GetSize rounds each file's size down to whole KB, the sum above rounds once.
    [ -n "$estimated" ] && [ $((estimated)) -le "$size_kb" ] && [ $((estimated)) -ge $((size_kb - 4)) ] ||
        fail "EstimatedSize is '$estimated', the files take $size_kb KB"
    expect "the uninstall entry" "$(grep -v '^EstimatedSize ' <<<"$values")" "$(sort <<EOF2
DisplayIcon REG_SZ $folder\\TUVOCalc.exe,0
DisplayName REG_SZ TUVO Calc
DisplayVersion REG_SZ 1.0.0
FolderWasThere REG_DWORD 0x0
InstallLocation REG_SZ $folder
NoModify REG_DWORD 0x1
NoRepair REG_DWORD 0x1
Publisher REG_SZ The TUVO Calc developers
QuietUninstallString REG_SZ "$folder\\Uninstall.exe" /S
URLInfoAbout REG_SZ https://tuvocalc.example
UninstallString REG_SZ "$folder\\Uninstall.exe"
EOF2
)"
    expect "the other hive's entry" "$(reg_values "$other\\$uninstall_key")" ""

    # The installed program, started as the shortcut starts it, then closed.
    section="run, $mode"
    echo "== $section"
    wine "$launch" 1 "$folder\\TUVOCalc.exe" </dev/null >"$work/app.log" 2>&1 &
    local app_pid=$!
    if wine "$probe" wait form.visible 1 60 >/dev/null 2>&1 </dev/null; then
        wine "$probe" close </dev/null >/dev/null 2>&1
    else
        fail "the installed program showed no window"
    fi
    if wine_wait "$app_pid" 60; then
        expect "the installed program's exit code" "$wine_rc" 0
    else
        fail "the installed program did not end"
    fi

    # A file of the user's own in the folder stays, and so does the folder with it.
    local keep=
    [ "$mode" = CurrentUser ] && keep=notes.txt && echo mine >"$dir/$keep"

    section="uninstall, $mode"
    echo "== $section"
    wine "$(winepath -w "$dir/Uninstall.exe")" /S </dev/null >"$work/uninstall.log" 2>&1 ||
        fail "uninstall failed: $(cat "$work/uninstall.log")"
    wait_gone "$dir/Uninstall.exe" || fail "the uninstaller did not finish"
    wait_gone "$lnk" || fail "the shortcut is still there"
    expect "the uninstall entry" "$(reg_values "$hive\\$uninstall_key")" ""
    if [ -n "$keep" ]; then
        expect "what is left in the folder" "$(ls "$dir" | tr '\n' ' ')" "$keep "
        rm -r "$dir"
    else
        [ ! -e "$dir" ] || fail "the folder is still there: $(ls "$dir")"
    fi
    expect "what changed on the drive" "$(diff <(echo "$before") <(snapshot))" ""
}

round AllUsers
# A per-user install creates the user's Programs folder if Windows has not yet: a known folder
# of the system's, not ours, which the uninstaller leaves.
mkdir -p "$(wine_path "$local_appdata\\Programs")"
before=$(snapshot)
round CurrentUser

echo "installer: $failures failure(s)"
[ "$failures" -eq 0 ]
