#!/usr/bin/env bash
# tuvo beside the standard tools on the very same input, interleaved round by round in one run
# (the machines are shared: only ratios within a run mean anything), then tuvo's peak memory at
# two input sizes. Whole processes, as a shell runs them, output to /dev/null.
#   tuvo_bench.sh TUVO [MIB=256] [ROUNDS=5]
set -euo pipefail
export LC_ALL=C
tuvo=$(readlink -f "$1")
mib=${2:-256}
rounds=${3:-5}
for tool in base64 od xxd /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "tuvo_bench: $tool is not installed" >&2; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/tuvo-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

# Random bytes whose last is 0, so that the stream never ends inside a two-byte form.
random_bytes() {
    head -c $(($1 - 1)) /dev/urandom
    printf '\0'
}
random_bytes $((mib * 1024 * 1024)) >random.bin
"$tuvo" decode --binary <random.bin >values.txt
xxd -p random.bin >dump.txt
"$tuvo" encode --binary <values.txt | cmp -s - random.bin || { echo "tuvo_bench: no round trip" >&2; exit 1; }
echo "input: $mib MiB of random bytes; values.txt $(stat -c %s values.txt) bytes," \
    "dump.txt (xxd -p) $(stat -c %s dump.txt) bytes; $rounds rounds, interleaved"

cases=(
    "tuvo decode --binary|random.bin|$tuvo decode --binary"
    "base64|random.bin|base64"
    "od -An -v -tu1|random.bin|od -An -v -tu1"
    "tuvo encode --binary|values.txt|$tuvo encode --binary"
    "base64 (values.txt)|values.txt|base64"
    "tuvo decode -x|dump.txt|$tuvo decode -x"
    "xxd -r -p|dump.txt|xxd -r -p"
)
declare -A times
for ((round = 1; round <= rounds; round++)); do
    for entry in "${cases[@]}"; do
        IFS='|' read -r name input command <<<"$entry"
        start=$(date +%s%N)
        # shellcheck disable=SC2086 # the command is words
        $command <"$input" >/dev/null
        times[$name]+="$(( ($(date +%s%N) - start) / 1000000 )) "
    done
done
median() { tr ' ' '\n' <<<"$1" | sed '/^$/d' | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
declare -A ms
printf '\n%-24s %10s   %s\n' "command" "median ms" "all rounds (ms)"
for entry in "${cases[@]}"; do
    name=${entry%%|*}
    ms[$name]=$(median "${times[$name]}")
    printf '%-24s %10s   %s\n' "$name" "${ms[$name]}" "${times[$name]}"
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# The ratio within each round too, where both ran a moment apart: its median and range.
rounds_ratio() {
    paste -d ' ' <(tr ' ' '\n' <<<"${times[$1]}" | sed '/^$/d') <(tr ' ' '\n' <<<"${times[$2]}" | sed '/^$/d') \
        | awk '{ printf "%.3f\n", $1 / $2 }' | sort -n \
        | awk '{ v[NR] = $1 } END { printf "per round %.2fx (%.2f to %.2f)", v[int((NR + 1) / 2)], v[1], v[NR] }'
}
echo
echo "decode --binary: base64 / tuvo $(ratio "${ms[base64]}" "${ms[tuvo decode --binary]}")x," \
    "$(rounds_ratio base64 "tuvo decode --binary");" \
    "od / tuvo $(ratio "${ms[od -An -v -tu1]}" "${ms[tuvo decode --binary]}")x"
echo "encode --binary: base64 (values.txt) / tuvo $(ratio "${ms[base64 (values.txt)]}" "${ms[tuvo encode --binary]}")x," \
    "$(rounds_ratio "base64 (values.txt)" "tuvo encode --binary");" \
    "base64 (random.bin) / tuvo $(ratio "${ms[base64]}" "${ms[tuvo encode --binary]}")x," \
    "od / tuvo $(ratio "${ms[od -An -v -tu1]}" "${ms[tuvo encode --binary]}")x"
echo "decode -x: xxd -r -p / tuvo $(ratio "${ms[xxd -r -p]}" "${ms[tuvo decode -x]}")x," \
    "$(rounds_ratio "xxd -r -p" "tuvo decode -x")"
rm -f random.bin values.txt dump.txt

# Peak memory (maximum resident set size) of tuvo alone, fed through a pipe.
echo
printf '%-24s %12s %12s\n' "peak RSS (KiB)" "1 MiB" "1 GiB"
rss() { /usr/bin/time -f %M -o rss.txt "$@" >/dev/null && cat rss.txt; }
for form in "decode --binary" "encode --binary" "decode -x" "decode" "encode -x"; do
    row=()
    for size in $((1024 * 1024)) $((1024 * 1024 * 1024)); do
        case $form in
        "decode --binary") row+=("$(random_bytes $size | rss "$tuvo" decode --binary)") ;;
        "encode --binary") row+=("$(random_bytes $size | "$tuvo" decode --binary | rss "$tuvo" encode --binary)") ;;
        "decode -x") row+=("$(random_bytes $size | xxd -p | rss "$tuvo" decode -x)") ;;
        "decode") row+=("$(random_bytes $size | "$tuvo" decode --binary | "$tuvo" encode | rss "$tuvo" decode)") ;;
        "encode -x") row+=("$(random_bytes $size | "$tuvo" decode --binary | rss "$tuvo" encode -x)") ;;
        esac
    done
    printf '%-24s %12s %12s\n' "tuvo $form" "${row[@]}"
done
