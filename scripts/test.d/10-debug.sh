#!/usr/bin/env bash
# Every unit and window test in a normal debug build.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --preset debug >/dev/null
cmake --build --preset debug
ctest --preset debug -j "$(nproc)"
