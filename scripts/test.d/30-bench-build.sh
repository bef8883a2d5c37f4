#!/usr/bin/env bash
# The start-up benchmark's programs must keep building in the optimised configuration they are
# measured in; running them is left to people, on a quiet machine (see bench/startup).
set -euo pipefail
cmake --preset bench >/dev/null
cmake --build --preset bench --target startup_bench tuvo_empty_window
