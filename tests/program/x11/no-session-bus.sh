#!/usr/bin/env bash
# Without a session bus, GTK's file dialog (Qt's GTK theme, as on GNOME) cannot keep its
# settings: the program still prints nothing on stderr while the dialogs open and close, and
# ends with exit code 0 when its window is closed.
# Usage: no-session-bus.sh PROGRAM XWINDOW_TOOL
set -euo pipefail

program=${1:?usage: no-session-bus.sh PROGRAM XWINDOW_TOOL}
xwindow=${2:?}

# shellcheck source=../../script-helpers.sh
source "$(dirname "$0")/../../script-helpers.sh"
require_tools Xvfb xdotool
if ! dpkg-query -W -f='${db:Status-Status}' qt6-gtk-platformtheme 2>/dev/null | grep -qx installed; then
    echo "skipped: qt6-gtk-platformtheme is not installed (scripts/install-deps.sh installs it)"
    exit 77
fi
# shellcheck source=virtual-display.sh
source "$(dirname "$0")/virtual-display.sh"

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

dialog() {
    xdotool search --all --onlyvisible --pid "$program_pid" --name "^$1\$" 2>/dev/null || true
}
dialog_shown() { [ -n "$(dialog "$1")" ]; }
dialog_gone() { [ -z "$(dialog "$1")" ]; }

# GTK's file chooser opens at 1124x822.
start_virtual_display "$work" 1280x1024
mkdir -m 700 "$work/runtime"
mkdir "$work/home"
unset DBUS_SESSION_BUS_ADDRESS XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME
HOME=$work/home XDG_RUNTIME_DIR=$work/runtime XDG_CURRENT_DESKTOP=GNOME QT_QPA_PLATFORM=xcb \
    "$program" 2>"$work/stderr" &
program_pid=$!
window=$("$xwindow" wait "$program_pid" 30000) || fail "the program showed no window"

# Each dialog opened from its button and cancelled with Escape; closing it writes its settings.
for opened in "36 The CAPTION of the Save Dialog" "124 The CAPTION of the Open Dialog"; do
    title=${opened#* }
    xdotool mousemove --window "$window" 61 "${opened%% *}" click 1
    wait_for "the dialog \"$title\"" dialog_shown "$title"
    xdotool windowfocus --sync "$(dialog "$title")" key Escape
    wait_for "the dialog \"$title\" to close" dialog_gone "$title"
done

"$xwindow" close "$window"
status=0
wait "$program_pid" || status=$?
program_pid=""
[ "$status" -eq 0 ] || fail "the program ended with exit code $status"
[ ! -s "$work/stderr" ] || fail "the program printed on stderr: $(head -n 5 "$work/stderr")"
echo "ok: GTK's save and open dialogs without a session bus; nothing on stderr"
