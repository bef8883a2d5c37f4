#!/usr/bin/env bash
# Runs one window test on the X11 platform, in an Xvfb of its own on a free display number.
#   on-xvfb.sh TEST [ARGS...]
set -euo pipefail
# shellcheck source=scripts/xsession.sh
source "$(dirname "$0")/../../scripts/xsession.sh"
xs_start_x
"$@"
