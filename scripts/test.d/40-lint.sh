#!/usr/bin/env bash
# Static checks: formatting and clang-tidy, on the compile commands of the debug build that
# stage 10 made.
set -euo pipefail
cd "$(dirname "$0")/../.."
[ -f build/debug/compile_commands.json ] || cmake --preset debug >/dev/null
scripts/lint.sh
