#!/usr/bin/env bash
# The tuvo program from outside, as a shell runs it: standard input, output and error apart,
# exit codes, every value there and back in each form, and the messages. Usage:
#   tuvo_cli.sh PROGRAM VERSION [RUNNER...]
# With a RUNNER (wine), PROGRAM is tuvo.exe: its text lines end in CRLF, its input is given
# with CRLF line ends, and raw bytes must pass unchanged in both directions.
set -uo pipefail
export LC_ALL=C
tuvo=$1
version=$2
shift 2
runner=("$@")
windows=false
[ ${#runner[@]} -gt 0 ] && windows=true

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# shellcheck source=scripts/failures.sh
source "$(dirname "$0")/../../scripts/failures.sh"

# run INPUT-FILE ARGS...: stdout to $tmp/out, stderr to $tmp/err, the exit code in $rc.
run() {
    local input=$1
    shift
    "${runner[@]}" "$tuvo" "$@" <"$input" >"$tmp/out" 2>"$tmp/err"
    rc=$?
}
# A text file as the program's console gives it: CRLF line ends on Windows.
as_input() {
    if $windows; then sed 's/$/\r/' "$1"; else cat "$1"; fi
}
# The program's text output with its line ends made LF; on Windows every line must end in CRLF.
text_of() {
    if $windows; then
        if [ -s "$1" ] && grep -qv $'\r$' "$1"; then
            fail "a text line of the Windows program does not end in CRLF: $(grep -v $'\r$' "$1" | head -n 1)"
        fi
        tr -d '\r' <"$1"
    else
        cat "$1"
    fi
}
: >"$tmp/empty"

# expect NAME INPUT-TEXT STATUS STDOUT STDERR ARGS...: the run's exit code and both streams.
expect() {
    local name=$1 input=$2 status=$3 out=$4 err=$5
    shift 5
    printf '%s' "$input" >"$tmp/raw"
    as_input "$tmp/raw" >"$tmp/in"
    run "$tmp/in" "$@"
    [ "$rc" = "$status" ] || fail "$name: exit code $rc, not $status"
    local got_out got_err
    got_out=$(text_of "$tmp/out"; echo .)
    got_err=$(text_of "$tmp/err"; echo .)
    [ "$got_out" = "$out." ] || fail "$name: standard output is '${got_out%.}', not '$out'"
    [ "$got_err" = "$err." ] || fail "$name: standard error is '${got_err%.}', not '$err'"
}

# --- The examples, and the stream read from standard input -------------------------------------
expect "encode operands" "" 0 $'5\n249 97\n' "" encode 5 601
expect "decode operands" "" 0 $'601\n5\n2295\n' "" decode 249 97 5 255 255
expect "decode stdin" $'249 97\n5,255\t255\n' 0 $'601\n5\n2295\n' "" decode
expect "encode hex" $'5\n601\n' 0 $'05\nF9 61\n' "" encode -x
expect "decode hex" $'f961 05\nFFFF\n' 0 $'601\n5\n2295\n' "" decode --hex
expect "options after operands" "" 0 $'F9 61\n' "" encode 601 -x
expect "operand after --" "" 1 "" "tuvo: -5 has no one-or-two-byte form (values are 0 to 2295)"$'\n' encode -- -5
expect "empty input" "" 0 "" "" decode
expect "empty input, encode" "" 0 "" "" encode -x
expect "only separators" $' ,\t\n\n' 0 "" "" decode

# --- Errors: exit code 1, the message on stderr alone, everything before it on stdout ----------
expect "not an integer" $'1 2\n3 abc\n' 1 $'1\n2\n3\n' \
    "tuvo: line 2, column 3: 'abc' is not a valid integer value"$'\n' decode
expect "value out of range" $'601\n2296\n5\n' 1 $'249 97\n' \
    "tuvo: line 2, column 1: 2296 has no one-or-two-byte form (values are 0 to 2295)"$'\n' encode
expect "value out of range, operand" "" 1 $'5\n' \
    "tuvo: 2296 has no one-or-two-byte form (values are 0 to 2295)"$'\n' encode 5 2296
expect "byte out of range, operand" "" 1 "" "tuvo: 300 is not a byte (0 to 255)"$'\n' decode 300
expect "cut two-byte form" '01 02 03 04 05 06 F9' 1 $'1\n2\n3\n4\n5\n6\n' \
    "tuvo: the input ends inside a two-byte form (byte 7 is F9)"$'\n' decode -x
expect "not hex" $'05\n0xF9\n' 1 $'5\n' "tuvo: line 2, column 1: '0xF9' is not a hex byte"$'\n' decode -x

# --- Usage errors: exit code 2, nothing on stdout ----------------------------------------------
try_help="Try 'tuvo --help' for more information."
expect "no command" "" 2 "" "tuvo: missing command: encode or decode"$'\n'"$try_help"$'\n'
expect "unknown command" "" 2 "" "tuvo: unknown command 'recode'"$'\n'"$try_help"$'\n' recode 5
expect "unknown option" "" 2 "" "tuvo: unrecognized option '--hexx'"$'\n'"$try_help"$'\n' encode --hexx
expect "invalid option" "" 2 "" "tuvo: invalid option -- 'q'"$'\n'"$try_help"$'\n' decode -q
expect "hex and binary" "" 2 "" "tuvo: --hex and --binary cannot be used together"$'\n'"$try_help"$'\n' decode -xb
expect "binary decode operands" "" 2 "" \
    "tuvo: decode --binary reads standard input and takes no operands"$'\n'"$try_help"$'\n' decode -b 5

# --- --help and --version, as GNU programs give them -------------------------------------------
run "$tmp/empty" --help
[ "$rc" = 0 ] || fail "--help: exit code $rc"
text_of "$tmp/out" | head -n 1 | grep -qx 'Usage: tuvo \[OPTION\]... encode \[VALUE\]...' \
    || fail "--help does not start with the usage line: $(head -n 1 "$tmp/out")"
for option in --hex --binary --help --version; do
    text_of "$tmp/out" | grep -q -- "$option" || fail "--help does not describe $option"
done
[ -s "$tmp/err" ] && fail "--help writes to standard error"
run "$tmp/empty" encode --version
[ "$rc" = 0 ] || fail "--version: exit code $rc"
[ "$(text_of "$tmp/out" | head -n 1)" = "tuvo (TUVO Calc) $version" ] \
    || fail "--version's first line is '$(head -n 1 "$tmp/out")'"
text_of "$tmp/out" | grep -q '^License MIT' || fail "--version names no licence"

# --- Every value there and back, in each form ---------------------------------------------------
seq 0 2295 >"$tmp/values"
as_input "$tmp/values" >"$tmp/values.in"
for form in "" -x; do
    run "$tmp/values.in" encode $form
    [ "$rc" = 0 ] || fail "encode $form of every value: exit code $rc: $(cat "$tmp/err")"
    text_of "$tmp/out" >"$tmp/encoded"
    [ "$(wc -l <"$tmp/encoded")" = 2296 ] || fail "encode $form: not one line a value"
    as_input "$tmp/encoded" >"$tmp/encoded.in"
    run "$tmp/encoded.in" decode $form
    [ "$rc" = 0 ] || fail "decode $form of every value: exit code $rc: $(cat "$tmp/err")"
    text_of "$tmp/out" | cmp -s - "$tmp/values" || fail "encode $form and decode $form do not give every value back"
done
grep -qx '248 0' <(run "$tmp/values.in" encode; text_of "$tmp/out") || fail "encode writes no '248 0' for 248"
grep -qx 'FF FF' <(run "$tmp/values.in" encode -x; text_of "$tmp/out") || fail "encode -x writes no 'FF FF' for 2295"

run "$tmp/values.in" encode --binary
[ "$rc" = 0 ] || fail "encode --binary: exit code $rc: $(cat "$tmp/err")"
cp "$tmp/out" "$tmp/values.bin"
# 248 one-byte forms, 2048 two-byte ones: a CRLF translation or a lost byte changes the size.
[ "$(stat -c %s "$tmp/values.bin")" = $((248 + 2 * 2048)) ] \
    || fail "encode --binary wrote $(stat -c %s "$tmp/values.bin") bytes, not $((248 + 2 * 2048))"
run "$tmp/values.bin" decode --binary
[ "$rc" = 0 ] || fail "decode --binary: exit code $rc: $(cat "$tmp/err")"
text_of "$tmp/out" | cmp -s - "$tmp/values" || fail "encode --binary and decode --binary do not give every value back"

# The bytes a text mode would change: LF, CR, Ctrl+Z, and a CR LF pair, through both directions.
printf '10\n13\n26\n13\n10\n' >"$tmp/awkward"
as_input "$tmp/awkward" >"$tmp/awkward.in"
run "$tmp/awkward.in" encode -b
[ "$(od -An -tx1 "$tmp/out" | tr -d ' \n')" = 0a0d1a0d0a ] \
    || fail "encode -b changed raw bytes: $(od -An -tx1 "$tmp/out")"
printf '\n\r\032\r\n' >"$tmp/awkward.bin"
run "$tmp/awkward.bin" decode -b
[ "$(text_of "$tmp/out" | tr '\n' ' ')" = "10 13 26 13 10 " ] \
    || fail "decode -b read raw bytes wrongly: $(text_of "$tmp/out" | tr '\n' ' ')"
printf '\xF9' >"$tmp/cut.bin"
run "$tmp/cut.bin" decode -b
[ "$rc" = 1 ] && [ "$(text_of "$tmp/err")" = "tuvo: the input ends inside a two-byte form (byte 1 is F9)" ] \
    || fail "decode -b of a cut form: $rc $(cat "$tmp/err")"

# A hex dump as xxd writes it, against the raw bytes it came from.
if command -v xxd >/dev/null; then
    for _ in $(seq 20); do cat "$tmp/values.bin"; done >"$tmp/dump.bin"
    cat "$tmp/awkward.bin" >>"$tmp/dump.bin"
    xxd -p "$tmp/dump.bin" >"$tmp/dump.txt"
    as_input "$tmp/dump.txt" >"$tmp/dump.in"
    run "$tmp/dump.in" decode -x
    text_of "$tmp/out" >"$tmp/from-hex"
    run "$tmp/dump.bin" decode -b
    text_of "$tmp/out" | cmp -s - "$tmp/from-hex" || fail "decode -x of xxd -p output differs from decode -b"
else
    fail "xxd is not installed"
fi

# --- Output that cannot be written --------------------------------------------------------------
if ! $windows && [ -w /dev/full ]; then
    "$tuvo" encode 5 >/dev/full 2>"$tmp/err"
    rc=$?
    [ "$rc" = 1 ] || fail "a full disk: exit code $rc"
    [ "$(cat "$tmp/err")" = "tuvo: write error: No space left on device" ] \
        || fail "a full disk: '$(cat "$tmp/err")'"
    "$tuvo" --help >/dev/full 2>"$tmp/err"
    [ $? = 1 ] || fail "--help on a full disk does not fail"
fi

if [ "$failures" -ne 0 ]; then
    echo "tuvo: $failures checks failed" >&2
    exit 1
fi
echo "tuvo: every check passed"
