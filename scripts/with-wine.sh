#!/usr/bin/env bash
# Runs a command with a Windows desktop of its own: a virtual X display (Xvfb) and a fresh
# 64-bit Wine prefix in the build folder, both stopped afterwards by process id / prefix.
# Usage: scripts/with-wine.sh <build dir> <command> [arguments...]
# The command sees DISPLAY, WINEPREFIX and WINEDEBUG=-all; its exit status is returned.
set -euo pipefail

if [ $# -lt 2 ]; then
    echo "usage: $0 <build dir> <command> [arguments...]" >&2
    exit 2
fi
build_dir=$(cd "$1" && pwd)
shift

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
export WINEPREFIX=$build_dir/wine-prefix
export WINEDEBUG=-all
run_dir=$(mktemp -d)
xvfb_pid=""

stop() {
    # The prefix's own server (that prefix only), then our display, by its process id.
    if [ -d "$WINEPREFIX" ]; then
        "$wineserver" -k 2>/dev/null || true
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$run_dir"
}
trap stop EXIT

# Waits up to $1 seconds for the command in the remaining arguments to succeed.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        if [ $SECONDS -ge $deadline ]; then
            return 1
        fi
        sleep 0.02
    done
}

# A display number that is free: Xvfb picks it and writes it to the file.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$run_dir/display" 2>"$run_dir/xvfb.log" &
xvfb_pid=$!
if ! wait_for 20 test -s "$run_dir/display"; then
    echo "error: Xvfb did not start:" >&2
    cat "$run_dir/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$(head -n1 "$run_dir/display")"

# A fresh prefix, with a server that stays up for the whole run (each program starts fast).
if [ -d "$WINEPREFIX" ]; then
    "$wineserver" -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
fi
mkdir -p "$WINEPREFIX"
"$wineserver" -p
started=$SECONDS
# No Mono or Gecko: nothing here uses .NET or HTML, and their installers would ask.
WINEDLLOVERRIDES="mscoree,mshtml=" timeout 300 "$wine" wineboot -i >"$run_dir/wineboot.log" 2>&1 || {
    echo "error: wineboot failed:" >&2
    cat "$run_dir/wineboot.log" >&2
    exit 1
}
# Wine draws the windows' frames itself (no window manager), so windows close at once.
timeout 60 "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
# The caption buttons' symbols come from the Marlett font.
cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
echo "Wine prefix ready in $((SECONDS - started)) s: $WINEPREFIX (display $DISPLAY)" >&2

status=0
"$@" || status=$?
exit $status
