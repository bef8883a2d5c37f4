#!/usr/bin/env bash
# Runs one Windows test program under Wine on an X server of its own, in a Wine prefix of its
# own: Wine creates windows only in a prefix that had a display from its start, which the prefix
# the other tests share does not.
#   on-xvfb.sh PROGRAM.exe [ARGS...]
# With TUVO_WINE_LOGPIXELS set (say "96 144 192"), the program runs once at each of those pixel
# densities, the prefix's LogPixels, and finds the one it runs at in TUVO_TEST_LOGPIXELS. With
# TUVO_WINE_FACE set too, once more at the last of them with TUVO_TEST_FACE naming that face for
# the program to put in the form's place (Wine substitutes only a face it lacks, and it has the
# form's own).
set -euo pipefail
# shellcheck source=tests/win32/wine-session.sh
source "$(dirname "$0")/wine-session.sh"
xs_start_x
tuvo_wine_prefix
if [ -z "${TUVO_WINE_LOGPIXELS:-}" ]; then
    wine "$@" </dev/null
    exit
fi
for dpi in $TUVO_WINE_LOGPIXELS; do
    tuvo_wine_logpixels "$dpi"
    echo "== at $dpi pixels per inch"
    TUVO_TEST_LOGPIXELS=$dpi wine "$@" </dev/null
done
if [ -n "${TUVO_WINE_FACE:-}" ]; then
    echo "== at $dpi pixels per inch in $TUVO_WINE_FACE"
    TUVO_TEST_LOGPIXELS=$dpi TUVO_TEST_FACE=$TUVO_WINE_FACE wine "$@" </dev/null
fi
