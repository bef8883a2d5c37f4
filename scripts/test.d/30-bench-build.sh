#!/usr/bin/env bash
# The benchmark programs must keep building, with -Werror, in the optimised configuration they
# are measured in; running them is left to people, on a quiet machine. Timings belong to a quiet
# machine, not to the test command. The Windows start-up benchmark's programs are built by the
# Windows cross build, its runner by the native one.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --preset bench >/dev/null
cmake --build --preset bench
cmake --preset bench-mingw >/dev/null
cmake --build --preset bench-mingw
