#!/usr/bin/env bash
# Runs the program under a virtual X display of its own, grabs its window once painted,
# checks the picture's size, closes the window as a window manager would and checks that
# the program ends with exit code 0. There is no window manager, so no title bar.
# Usage: screenshot.sh PROGRAM XWINDOW_TOOL OUTPUT.png [PROGRAM_ARGUMENT...]
set -euo pipefail

program=${1:?usage: screenshot.sh PROGRAM XWINDOW_TOOL OUTPUT.png [PROGRAM_ARGUMENT...]}
xwindow=${2:?}
output=${3:?}
shift 3
expected_size=394x299

# shellcheck source=../../../script-helpers.sh
source "$(dirname "$0")/../../../script-helpers.sh"
require_tools Xvfb xdotool import identify compare

# shellcheck source=../../../display/virtual-display.sh
source "$(dirname "$0")/../../../display/virtual-display.sh"

work=$(mktemp -d)
program_pid=""
cleanup() {
    if [ -n "$program_pid" ]; then
        kill "$program_pid" 2>/dev/null || true
        wait "$program_pid" 2>/dev/null || true
    fi
    stop_virtual_display
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "error: $*" >&2
    exit 1
}

start_virtual_display "$work"
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=xcb

"$program" "$@" &
program_pid=$!
window=$("$xwindow" wait "$program_pid" 30000) || fail "the program showed no window"

# Mapped is not yet painted, and the focus frame comes once the window has the input focus,
# which Qt gives it (there is no window manager): once it has, grab until two pictures in a
# row agree and show more than a plain background.
has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]; }
deadline=$((SECONDS + 30))
previous=$work/previous.png
shot=$work/window.png
while :; do
    if has_focus && import -window "$window" "$shot" 2>/dev/null &&
        [ "$(identify -format %k "$shot")" -gt 16 ] && [ -f "$previous" ] &&
        [ "$(compare -metric AE "$shot" "$previous" null: 2>&1)" = 0 ]; then
        break
    fi
    [ -f "$shot" ] && mv "$shot" "$previous"
    ((SECONDS < deadline)) || fail "the window was never completely painted"
    sleep 0.1
done

size=$(identify -format %wx%h "$shot")
[ "$size" = "$expected_size" ] || fail "the window is $size, not $expected_size"

"$xwindow" close "$window"
deadline=$((SECONDS + 30))
while kill -0 "$program_pid" 2>/dev/null; do
    ((SECONDS < deadline)) || fail "the program did not end after its window was closed"
    sleep 0.05
done
status=0
wait "$program_pid" || status=$?
program_pid=""
[ "$status" -eq 0 ] || fail "the program ended with exit code $status"

cp "$shot" "$output"
echo "screenshot: $output ($size)"
