#!/usr/bin/env bash
# Formatting of every C++ file of ours, and clang-tidy on the program's sources.
# clang-tidy reads build/debug/compile_commands.json: configure the debug preset first.
# src/win32 is left to clang-tidy runs that have the Windows headers.
set -euo pipefail
cd "$(dirname "$0")/.."

# One version of each tool on every release: clang-format's output and clang-tidy's checks change
# from one LLVM release to the next. 19 is in Debian 12's archive as well as Debian 13's default.
llvm=19
for tool in clang-format clang-tidy; do
    command -v "$tool-$llvm" >/dev/null \
        || { echo "lint: $tool-$llvm missing (scripts/deps/test.txt; ./dev.sh test installs it)" >&2; exit 1; }
done

mapfile -t files < <(find src tests bench fuzz -path '*/build' -prune -o \
    -type f \( -name '*.cpp' -o -name '*.h' \) -print | sort)
echo "clang-format-$llvm: ${#files[@]} files"
"clang-format-$llvm" --dry-run -Werror "${files[@]}"

compdb=build/debug/compile_commands.json
[ -f "$compdb" ] || { echo "lint: $compdb missing; run: cmake --preset debug" >&2; exit 1; }
mapfile -t sources < <(find src -maxdepth 1 -name '*.cpp' | sort; \
    find src/cli -name '*.cpp' | sort; [ -d src/window ] && find src/window -name '*.cpp' | sort)
# Only what this build compiles: a source it leaves out (the Wayland frame, without Qt's private
# headers) has no command to check it with.
mapfile -t sources < <(for source in "${sources[@]}"; do
    if grep -qF "\"file\": \"$PWD/$source\"" "$compdb"; then
        echo "$source"
    else
        echo "clang-tidy-$llvm: $source is not in this build" >&2
    fi
done)
echo "clang-tidy-$llvm: ${#sources[@]} sources"
# One process per source, side by side; the per-file "N warnings generated" counts are noise
# (they count third-party headers, which HeaderFilterRegex leaves out).
if ! printf '%s\0' "${sources[@]}" \
    | xargs -0 -n 1 -P "$(nproc)" "clang-tidy-$llvm" -p build/debug --quiet 2>&1 \
    | { grep -v ' warnings\? generated\.$' || true; }; then
    echo "clang-tidy: findings above" >&2
    exit 1
fi
echo "lint: clean"
