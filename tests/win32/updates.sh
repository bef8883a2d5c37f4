#!/usr/bin/env bash
# Installers of two versions against each other under Wine, as a Windows user meets them in the
# first month: this version and the next patch version, made here from the build folder by CPack
# (this one shipping one file more, which the update must take away). Updates for all users and
# for one, silent and page by page, from one scope to the other, into another folder (spaces,
# non-ASCII), a repair, a downgrade, files of the user's own in the folder, and installing and
# uninstalling while the program runs. One prefix for all: each case starts from nothing
# installed.
#
#   updates.sh BUILD_DIR VERSION probe.exe launch.exe
set -uo pipefail

build=$1
version=$2
probe=$3
launch=$4

# shellcheck source=tests/win32/wine-session.sh
source "$(dirname "$0")/wine-session.sh"
# An installer's pages, beside the program (wine_pid); Wine's end ends both.
pages_pid=
pages_lost=

expect() {
    local what=$1 got=$2 want=$3
    [ "$got" = "$want" ] || fail "$what is '$got', want '$want'"
}

# The next patch version, and this one with one file more, by CPack alone: no second build.
IFS=. read -r major minor patch <<<"$version"
next=$major.$minor.$((patch + 1))
mkdir -p "$work/extra"
printf 'only in %s\r\n' "$version" >"$work/extra/CHANGES.txt"
(cd "$build" &&
    cpack -G NSIS --config CPackConfig.cmake -B "$work/old" \
        -D "CPACK_INSTALLED_DIRECTORIES=$work/extra;." >"$work/cpack.log" 2>&1 &&
    cpack -G NSIS --config CPackConfig.cmake -B "$work/new" -D "CPACK_PACKAGE_VERSION=$next" \
        -D "CPACK_PACKAGE_FILE_NAME=TUVOCalc-$next-win64" \
        -D "CPACK_NSIS_TUVO_VERSION_QUAD=$next.0" >>"$work/cpack.log" 2>&1) ||
    fatal "cpack: $(cat "$work/cpack.log")"
old_setup=$work/old/TUVOCalc-$version-win64.exe
new_setup=$work/new/TUVOCalc-$next-win64.exe
# Words sorted as state() lists files.
sorted() {
    printf '%s\n' "$@" | LC_ALL=C sort | tr '\n' ' '
}

# What each installs: the files CPack packed, and the uninstaller.
packed() {
    (cd "$1/_CPack_Packages/win64/NSIS/$2" && { ls; echo Uninstall.exe; } | LC_ALL=C sort | tr '\n' ' ')
}
old_files=$(packed "$work/old" "TUVOCalc-$version-win64")
new_files=$(packed "$work/new" "TUVOCalc-$next-win64")
case "$old_files" in *CHANGES.txt*) ;; *) fatal "the older installer lacks its file more: $old_files" ;; esac

xs_start_x || fatal "no X server"
tuvo_wine_prefix
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\TUVOCalc'
wine_env() { wine cmd /c echo "%$1%" </dev/null 2>/dev/null | tr -d '\r'; }
local_appdata=$(wine_env LOCALAPPDATA)
appdata=$(wine_env APPDATA)
all_dir='C:\Program Files\TUVO Calc'
user_dir="$local_appdata\\Programs\\TUVO Calc"
other_dir='C:\Tüvo Rechner ñ\TUVO Calc'
all_menu='C:\ProgramData\Microsoft\Windows\Start Menu\Programs'
user_menu="$appdata\\Microsoft\\Windows\\Start Menu\\Programs"
# Windows paths as Unix ones; those the checks use again and again asked of Wine once here, as
# every Wine process costs a start-up.
declare -A unix_paths
for path in "$all_dir" "$user_dir" "$other_dir" "$all_menu\\TUVO Calc.lnk" \
    "$user_menu\\TUVO Calc.lnk"; do
    unix_paths[$path]=$(winepath -u "$path" 2>/dev/null)
done
unix() {
    if [ -n "${unix_paths[$1]:-}" ]; then
        echo "${unix_paths[$1]}"
    else
        winepath -u "$1" 2>/dev/null
    fi
}

# Runs an installer or uninstaller, returning its exit code.
run() {
    wine "$@" </dev/null >"$work/run.log" 2>&1
}

# The same with the arguments as a user types them, after the program: Wine would quote an
# argument with spaces, and NSIS reads /D= and _?= only unquoted.
run_typed() {
    wine "$launch" 1 "$1" "$2" </dev/null >"$work/run.log" 2>&1
}

key_file=$(winepath -w "$work/key.reg" 2>/dev/null)

# A string value, by way of an export: reg prints in the console's code page, an export is
# UTF-16.
reg_value() {
    rm -f "$work/key.reg"
    wine reg export "$1" "$key_file" /y >/dev/null 2>&1 </dev/null
    [ -f "$work/key.reg" ] || return 0
    iconv -f UTF-16 -t UTF-8 "$work/key.reg" | tr -d '\r' |
        sed -n "s/^\"$2\"=\"\(.*\)\"\$/\1/p" | sed 's/\\\\/\\/g'
}

# What is installed, in one line per place: the folders' files, each scope's entry (version and
# folder) and shortcut.
state() {
    local dir hive menu
    for dir in "$all_dir" "$user_dir" "$other_dir"; do
        [ -d "$(unix "$dir")" ] && echo "$dir: $(cd "$(unix "$dir")" && ls | LC_ALL=C sort | tr '\n' ' ')"
    done
    for hive in HKLM HKCU; do
        local shown
        shown=$(reg_value "$hive\\$uninstall_key" DisplayVersion)
        [ -n "$shown" ] && echo "$hive: $shown in $(reg_value "$hive\\$uninstall_key" InstallLocation)"
    done
    for menu in "$all_menu" "$user_menu"; do
        [ -e "$(unix "$menu\\TUVO Calc.lnk")" ] && echo "shortcut in $menu"
    done
}

# The state compared with what it must be, after Wine's own helpers have settled: a Start menu
# entry is handed to Wine's menu builder as it is written, and was seen missing for a moment.
expect_state() {
    local what=$1 want=$2 got tries=5
    until got=$(state) && [ "$got" = "$want" ] || ((--tries == 0)); do
        sleep 1
    done
    expect "$what" "$got" "$want"
}

# Everything removed that a case left, by the uninstallers and by hand.
clean() {
    local dir
    for dir in "$all_dir" "$user_dir" "$other_dir"; do
        [ -e "$(unix "$dir")/Uninstall.exe" ] && run_typed "$dir\\Uninstall.exe" "/S _?=$dir"
        rm -rf "$(unix "$dir")"
    done
    wine reg delete "HKLM\\$uninstall_key" /f >/dev/null 2>&1 </dev/null
    wine reg delete "HKCU\\$uninstall_key" /f >/dev/null 2>&1 </dev/null
    rm -f "$(unix "$all_menu\\TUVO Calc.lnk")" "$(unix "$user_menu\\TUVO Calc.lnk")"
    rmdir "$(unix 'C:\Tüvo Rechner ñ')" 2>/dev/null
}

# An installer or uninstaller with its pages, in the background; the answers a user gives it,
# by the buttons' captions; and its exit code in the end. Once a page was not answered, the
# answers after it cannot be either: they are not waited for, and neither is the end.
start_pages() {
    if [ $# -eq 2 ]; then
        wine "$launch" 1 "$1" "$2" </dev/null >"$work/pages.log" 2>&1 &
    else
        wine "$launch" 1 "$1" </dev/null >"$work/pages.log" 2>&1 &
    fi
    pages_pid=$!
    pages_lost=
}
answer() {
    [ -z "$pages_lost" ] || return 0
    wine "$probe" answer "$1" "$2" 180 >"$work/answer" 2>/dev/null </dev/null && return 0
    pages_lost=1
    # What shows instead, for the report.
    wine "$probe" texts "" 1 >"$work/shown" 2>/dev/null </dev/null
    fail "no window with '$1' and a button '$2'; a window shows: $(tr -d '\r' <"$work/shown" | paste -sd '|')"
}
end_pages() {
    if wine_wait "$pages_pid" "$([ -n "$pages_lost" ] && echo 1 || echo 180)"; then
        expect "$1" "$wine_rc" "$2"
    else
        fail "the pages did not end: $(cat "$work/pages.log")"
    fi
    pages_pid=
}

# --- updates, silent ------------------------------------------------------------------------

# case: name, the first installer's arguments, the second installer and its arguments as typed,
# and the state after both.
update() {
    local name=$1 first=$2 second=$3 arguments=$4 want=$5
    section=$name
    echo "== $section"
    local rc=0
    # shellcheck disable=SC2086 # the arguments are words
    run $first || rc=$?
    expect "the first installer's exit code" "$rc" 0
    rc=0
    run_typed "$second" "$arguments" || rc=$?
    expect "the second installer's exit code" "$rc" 0
    expect_state "what is installed" "$want"
    clean
}

update "update for all users" "$old_setup /S" "$new_setup" /S "$all_dir: $new_files
HKLM: $next in $all_dir
shortcut in $all_menu"
update "update for the current user" "$old_setup /S /CurrentUser" "$new_setup" "/S /CurrentUser" \
    "$user_dir: $new_files
HKCU: $next in $user_dir
shortcut in $user_menu"
update "the current user's, then for all users" "$old_setup /S /CurrentUser" "$new_setup" /S \
    "$all_dir: $new_files
HKLM: $next in $all_dir
shortcut in $all_menu"
# /D= last and unquoted, spaces and all.
update "update into another folder" "$old_setup /S" "$new_setup" "/S /D=$other_dir" \
    "$other_dir: $new_files
HKLM: $next in $other_dir
shortcut in $all_menu"
update "a downgrade, silent" "$new_setup /S" "$old_setup" /S "$all_dir: $old_files
HKLM: $version in $all_dir
shortcut in $all_menu"

# Finish on the last page starts the program it installed: seen, and closed again.
finish_starts_program() {
    answer "" Finish
    [ -z "$pages_lost" ] || return 0
    if wine "$probe" wait form.visible 1 60 >/dev/null 2>&1 </dev/null; then
        wine "$probe" close </dev/null >/dev/null 2>&1
    else
        fail "Finish started no program"
    fi
}

# Page by page: the licence, the folder, then the finish page, whose Finish starts the program
# just installed.
update_pages() {
    local name=$1 first=$2 arguments=$3 want=$4
    section=$name
    echo "== $section"
    # shellcheck disable=SC2086 # the arguments are words
    run $first || fail "the first installer failed"
    start_pages "$new_setup" "$arguments"
    answer "" "I Agree"
    answer "" Install
    finish_starts_program
    end_pages "the installer's exit code" 0
    expect_state "what is installed" "$want"
    clean
}

update_pages "update for all users, page by page" "$old_setup /S" "" "$all_dir: $new_files
HKLM: $next in $all_dir
shortcut in $all_menu"
update_pages "update for the current user, page by page" "$old_setup /S /CurrentUser" \
    /CurrentUser "$user_dir: $new_files
HKCU: $next in $user_dir
shortcut in $user_menu"

section="a downgrade, page by page"
echo "== $section"
run "$new_setup" /S || fail "the installer failed"
before=$(state)
start_pages "$old_setup"
answer "a newer version than this one ($version)" No
end_pages "the exit code after No" 1
expect_state "what is installed" "$before"
clean

# The same version again repairs what was lost.
section="repair"
echo "== $section"
run "$new_setup" /S || fail "the installer failed"
rm "$(unix "$all_dir")/README.txt"
rc=0
run "$new_setup" /S || rc=$?
expect "the exit code" "$rc" 0
expect_state "what is installed" "$all_dir: $new_files
HKLM: $next in $all_dir
shortcut in $all_menu"
clean

# --- files of the user's own -----------------------------------------------------------------

# The uninstaller hands over to a copy of itself and returns at once: wait, bounded, until that
# copy has taken the original away.
uninstall() {
    run "$1\\Uninstall.exe" /S || fail "the uninstaller failed: $(cat "$work/run.log")"
    xs_wait_until 60 test ! -e "$(unix "$1")/Uninstall.exe" || fail "the uninstaller did not finish"
}

section="files of the user's own"
echo "== $section"
dir=$(unix "$other_dir")
mkdir -p "$dir"
echo mine >"$dir/README.txt"
echo mine >"$dir/other.txt"
rc=0
run_typed "$new_setup" "/S /D=$other_dir" || rc=$?
expect "the exit code with a README.txt of the user's" "$rc" 4
expect_state "what is installed" "$other_dir: README.txt other.txt "
expect "the user's README.txt" "$(cat "$dir/README.txt")" mine
# Page by page the user is asked, and No changes nothing.
start_pages "$new_setup" "/D=$other_dir"
answer "" "I Agree"
answer "" Install
answer "did not put there" No
end_pages "the exit code after No" 4
expect_state "what is installed after No" "$other_dir: README.txt other.txt "
# Without it, the installation goes ahead beside the other file, and the uninstall takes only
# its own files: the folder was there before and stays, with the user's file.
rm "$dir/README.txt"
rc=0
run_typed "$new_setup" "/S /D=$other_dir" || rc=$?
expect "the exit code beside other.txt" "$rc" 0
# shellcheck disable=SC2086 # the files are words
expect_state "what is installed beside other.txt" "$other_dir: $(sorted $new_files other.txt)
HKLM: $next in $other_dir
shortcut in $all_menu"
uninstall "$other_dir"
expect_state "what the uninstall left" "$other_dir: other.txt "
# An empty folder that was there before stays too; one the installer made goes.
rm "$dir/other.txt"
run_typed "$new_setup" "/S /D=$other_dir" || fail "the installer failed"
uninstall "$other_dir"
expect_state "what the uninstall left of an empty folder" "$other_dir: "
rmdir "$dir"
run_typed "$new_setup" "/S /D=$other_dir" || fail "the installer failed"
uninstall "$other_dir"
expect_state "what the uninstall left of a folder it made" ""
clean

# --- while the program runs -------------------------------------------------------------------

section="while the program runs"
echo "== $section"
run "$old_setup" /S || fail "the installer failed"
before=$(state)
wine "$launch" 1 "$all_dir\\TUVOCalc.exe" </dev/null >"$work/app.log" 2>&1 &
wine_pid=$!
wine "$probe" wait form.visible 1 60 >/dev/null 2>&1 </dev/null || fail "the program showed no window"
exe_before=$(md5sum <"$(unix "$all_dir")/TUVOCalc.exe")
rc=0
run "$new_setup" /S || rc=$?
expect "a silent update's exit code" "$rc" 3
rc=0
run_typed "$all_dir\\Uninstall.exe" "/S _?=$all_dir" || rc=$?
expect "a silent uninstall's exit code" "$rc" 3
expect_state "what is installed" "$before"
expect "the program" "$(md5sum <"$(unix "$all_dir")/TUVOCalc.exe")" "$exe_before"
# Page by page: Retry while it still runs asks again, Cancel changes nothing.
start_pages "$new_setup"
answer "" "I Agree"
answer "" Install
answer "TUVO Calc is running" Retry
answer "TUVO Calc is running" Cancel
end_pages "the installer's exit code after Cancel" 3
start_pages "$all_dir\\Uninstall.exe" "_?=$all_dir"
answer "" Uninstall
answer "TUVO Calc is running" Cancel
end_pages "the uninstaller's exit code after Cancel" 3
expect_state "what is installed after Cancel" "$before"
# Closed while the box asks, Retry goes ahead with the update.
start_pages "$new_setup"
answer "" "I Agree"
answer "" Install
wine "$probe" shows "TUVO Calc is running" Retry 60 >/dev/null 2>&1 </dev/null ||
    fail "no box says TUVO Calc is running"
wine "$probe" close </dev/null >/dev/null 2>&1
wine_wait "$wine_pid" 180 || fail "the program did not end"
wine_pid=
answer "TUVO Calc is running" Retry
finish_starts_program
end_pages "the installer's exit code after Retry" 0
expect_state "what is installed after Retry" "$all_dir: $new_files
HKLM: $next in $all_dir
shortcut in $all_menu"
clean

echo "updates: $failures failure(s)"
[ "$failures" -eq 0 ]
