#!/usr/bin/env bash
# The libFuzzer targets, each for a bounded number of runs from the committed seeds. New inputs
# go to a scratch corpus in the build folder, so the repository stays as it is.
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${TUVO_FUZZ_RUNS:-200000}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
# The streams need inputs long enough to cross the 256-byte token limit, and each of their runs
# costs some forty of a reader's: a quarter of the runs keeps the stage's time in bounds.
declare -A max_len=([text_to_number]=64 [hex_to_number]=64 [tuvo_stream]=600)
declare -A target_runs=([text_to_number]=$runs [hex_to_number]=$runs [tuvo_stream]=$((runs / 4)))
for target in text_to_number hex_to_number tuvo_stream; do
    work=build/fuzz/corpus/$target
    mkdir -p "$work"
    dict=()
    [ -f "fuzz/$target.dict" ] && dict=("-dict=fuzz/$target.dict")
    echo "fuzz_$target: ${target_runs[$target]} runs"
    build/fuzz/fuzz/fuzz_$target -runs="${target_runs[$target]}" -max_len="${max_len[$target]}" -print_final_stats=0 \
        -artifact_prefix=build/fuzz/ "${dict[@]}" "$work" "fuzz/corpus/$target" 2>build/fuzz/$target.log \
        || { tail -n 40 "build/fuzz/$target.log"; exit 1; }
    tail -n 1 "build/fuzz/$target.log"
done
