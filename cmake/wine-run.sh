#!/bin/sh
# Runs a Windows program of the build under Wine, quietly: no debug chatter,
# and no offer to install Mono or Gecko when the prefix is first made.
# WINEPREFIX is the caller's (a test run makes its own); by default one
# lives in the build tree, so a build never touches the user's ~/.wine.
: "${WINEPREFIX:=$(cd "$(dirname "$0")/.." && pwd)/build-win/wineprefix}"
export WINEPREFIX
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

# Debian's wine script asks for the 32-bit loader; our programs are 64-bit
wine=
for w in wine64 /usr/lib/wine/wine64 wine; do
    if command -v "$w" >/dev/null 2>&1; then wine=$w; break; fi
done
if [ -z "$wine" ]; then
    echo "wine-run.sh: no wine64 or wine found (Debian: apt-get install wine64)" >&2
    exit 127
fi

# A program started in a prefix that is still being made fails to load:
# make it first, and wait until the server has written it out.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    "$wine" wineboot --init >/dev/null 2>&1
    wineserver=$(dirname "$(command -v "$wine")")/wineserver
    [ -x "$wineserver" ] || wineserver=wineserver
    WINEPREFIX="$WINEPREFIX" "$wineserver" -w
fi
exec "$wine" "$@"
