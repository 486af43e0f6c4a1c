#!/usr/bin/env bash
# Runs a 64-bit Windows program under Wine, in the prefix of the current Windows test run:
# the win64 build's CMAKE_CROSSCOMPILING_EMULATOR (ctest and test discovery call it).
# Usage: wine64-emulator.sh program.exe [arguments...]   (inside scripts/with-wine.sh)
set -euo pipefail

if [ -z "${WINEPREFIX:-}" ] || [ ! -d "${WINEPREFIX}/drive_c" ]; then
    echo "error: no Wine prefix of a test run; run the Windows tests through" \
         "scripts/with-wine.sh <build dir> ctest ..." >&2
    exit 2
fi
export WINEDEBUG=-all
exec /usr/lib/wine/wine64 "$@"
