#!/usr/bin/env bash
# Runs a Windows program under Wine, on a desktop of the current Windows test run: the cross
# builds' CMAKE_CROSSCOMPILING_EMULATOR (ctest and test discovery call it). Wine's 64-bit
# loader starts a 32-bit program through the 32-bit one (scripts/with-wine32.sh makes that
# work where the kernel cannot run 32-bit code).
# FILEDEMO_SCREEN_DPI, when set, picks the desktop of that resolution; otherwise the program
# runs in $WINEPREFIX on $DISPLAY.
# Usage: wine-emulator.sh program.exe [arguments...]   (inside scripts/with-wine.sh)
set -euo pipefail

if [ -n "${FILEDEMO_SCREEN_DPI:-}" ]; then
    desktop=${FILEDEMO_WINE_DESKTOPS:-}/$FILEDEMO_SCREEN_DPI
    if [ -z "${FILEDEMO_WINE_DESKTOPS:-}" ] || [ ! -d "$desktop/prefix" ]; then
        echo "error: no Wine desktop at $FILEDEMO_SCREEN_DPI pixels per inch; run the Windows" \
             "tests through scripts/with-wine.sh <build dir> ctest ..." >&2
        exit 2
    fi
    export WINEPREFIX=$desktop/prefix
    DISPLAY=$(cat "$desktop/display")
    export DISPLAY
fi
if [ -z "${WINEPREFIX:-}" ] || [ ! -d "${WINEPREFIX}/drive_c" ]; then
    echo "error: no Wine prefix of a test run; run the Windows tests through" \
         "scripts/with-wine.sh <build dir> ctest ..." >&2
    exit 2
fi
export WINEDEBUG=-all
exec /usr/lib/wine/wine64 "$@"
