#!/usr/bin/env bash
# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer, stopping on the first
# report.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize
ctest --preset sanitize -j "$(nproc)"
