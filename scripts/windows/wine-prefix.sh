# Sourced by the Windows stages and tests: a Wine prefix of this run's own, ready to run programs
# under CTest. Sets WINEPREFIX; the caller runs tuvo_wine_cleanup on exit, which ends and removes
# that prefix only: a test making its own beside the one CTest's run shares leaves the shared one
# alone, also when it fails before it made its own.
tuvo_wine_prefix() {
    tuvo_wine_own=$(mktemp -d "${TMPDIR:-/tmp}/tuvo-wine.XXXXXX")
    export WINEPREFIX=$tuvo_wine_own
    export WINEDEBUG=-all
    # No Mono or Gecko installer prompts: nothing here uses .NET or HTML.
    export WINEDLLOVERRIDES="mscoree,mshtml="
    # A persistent server first, then one throwaway program with all output discarded: the
    # prefix is created now, and Wine's background services do not inherit CTest's pipes
    # later (each test would otherwise wait for them, or hang).
    wineserver -p
    wine cmd /c exit >/dev/null 2>&1 </dev/null
}

# Sets the prefix's pixels per inch (LogPixels) and restarts its server, as Windows takes a new
# setting at the next sign-in: Wine 10 gives it to GetDpiForSystem at once but keeps the monitor's
# old one, which per-monitor-aware windows get, until its server restarts (Wine 8 gave both).
tuvo_wine_logpixels() {
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f \
        >/dev/null 2>&1 </dev/null
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    wineserver -p
    wine cmd /c exit >/dev/null 2>&1 </dev/null
}

tuvo_wine_cleanup() {
    local rc=$?
    if [ -n "${tuvo_wine_own:-}" ] && [ -d "$tuvo_wine_own" ]; then
        WINEPREFIX=$tuvo_wine_own wineserver -k 2>/dev/null || true
        WINEPREFIX=$tuvo_wine_own wineserver -w 2>/dev/null || true
        rm -rf "$tuvo_wine_own"
    fi
    return $rc
}
