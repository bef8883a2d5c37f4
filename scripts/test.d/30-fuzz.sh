#!/usr/bin/env bash
# The libFuzzer targets, each for a bounded number of runs from the committed seeds. New inputs
# go to a scratch corpus in the build folder, so the repository stays as it is.
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${TUVO_FUZZ_RUNS:-200000}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
for target in text_to_number hex_to_number; do
    work=build/fuzz/corpus/$target
    mkdir -p "$work"
    dict=()
    [ -f "fuzz/$target.dict" ] && dict=("-dict=fuzz/$target.dict")
    echo "fuzz_$target: $runs runs"
    build/fuzz/fuzz/fuzz_$target -runs="$runs" -max_len=64 -print_final_stats=0 \
        -artifact_prefix=build/fuzz/ "${dict[@]}" "$work" "fuzz/corpus/$target" 2>build/fuzz/$target.log \
        || { tail -n 40 "build/fuzz/$target.log"; exit 1; }
    tail -n 1 "build/fuzz/$target.log"
done
