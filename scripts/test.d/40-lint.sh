#!/usr/bin/env bash
# Static checks: formatting and clang-tidy (on the compile commands of the debug build that stage
# 10 made), and the conversion benchmark compiled with -Werror so it cannot rot. Benchmarks are
# never run here: timings belong to a quiet machine, not to the test command.
set -euo pipefail
cd "$(dirname "$0")/../.."
[ -f build/debug/compile_commands.json ] || cmake --preset debug >/dev/null
scripts/lint.sh
cmake --preset bench >/dev/null
cmake --build --preset bench --target conversion_bench
