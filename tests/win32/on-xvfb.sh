#!/usr/bin/env bash
# Runs one Windows test program under Wine on an X server of its own, in a Wine prefix of its
# own: Wine creates windows only in a prefix that had a display from its start, which the prefix
# the other tests share does not.
#   on-xvfb.sh PROGRAM.exe [ARGS...]
set -euo pipefail
# shellcheck source=scripts/xsession.sh
source "$(dirname "$0")/../../scripts/xsession.sh"
# shellcheck source=scripts/windows/wine-prefix.sh
source "$(dirname "$0")/../../scripts/windows/wine-prefix.sh"
# Wine goes before the X server it draws on.
xs_before_cleanup() {
    tuvo_wine_cleanup
}
xs_start_x
unset WINEPREFIX
tuvo_wine_prefix
wine "$@" </dev/null
