#!/usr/bin/env bash
# The benchmark programs must keep building, with -Werror, in the optimised configuration they
# are measured in; running them is left to people, on a quiet machine. Timings belong to a quiet
# machine, not to the test command.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --preset bench >/dev/null
cmake --build --preset bench
