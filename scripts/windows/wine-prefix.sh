# Sourced by the Windows stages and tests: a Wine prefix of this run's own, ready to run programs
# under CTest. Sets WINEPREFIX; the caller runs tuvo_wine_cleanup on exit, which removes it.
tuvo_wine_prefix() {
    WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/tuvo-wine.XXXXXX")
    export WINEPREFIX
    export WINEDEBUG=-all
    # No Mono or Gecko installer prompts: nothing here uses .NET or HTML.
    export WINEDLLOVERRIDES="mscoree,mshtml="
    # A persistent server first, then one throwaway program with all output discarded: the
    # prefix is created now, and Wine's background services do not inherit CTest's pipes
    # later (each test would otherwise wait for them, or hang).
    wineserver -p
    wine cmd /c exit >/dev/null 2>&1 </dev/null
}

tuvo_wine_cleanup() {
    local rc=$?
    if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
        wineserver -k 2>/dev/null || true
        wineserver -w 2>/dev/null || true
        rm -rf "$WINEPREFIX"
    fi
    return $rc
}
