#!/usr/bin/env bash
# Runs one window test on the X11 platform, in an Xvfb of its own on a free display number.
#   on-xvfb.sh TEST [ARGS...]
# With TUVO_XFT_DPI set, the server's X resources carry that Xft.dpi, as a desktop's scaling
# setting puts it there; with TUVO_WM=1 openbox frames the windows; XS_SCREEN sizes the screen.
set -euo pipefail
# shellcheck source=scripts/xsession.sh
source "$(dirname "$0")/../../scripts/xsession.sh"
xs_start_x
if [[ -n ${TUVO_XFT_DPI:-} ]]; then
    echo "Xft.dpi: $TUVO_XFT_DPI" | xrdb -merge -nocpp
fi
if [[ ${TUVO_WM:-} == 1 ]]; then
    xs_start_wm
fi
"$@"
