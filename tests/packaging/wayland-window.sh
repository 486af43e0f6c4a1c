#!/usr/bin/env bash
# Runs the program on a headless Wayland compositor (weston) of its own, without an X display,
# and checks from the protocol log (WAYLAND_DEBUG) that it is a native Wayland client whose
# toplevel window has the caption and the application ID, and that the window is shown; and
# that the installed desktop entry's generic name is that caption.
# Then it ends the program and the compositor, by process id.
# Usage: wayland-window.sh PROGRAM APPLICATION_ID
set -euo pipefail

program=${1:?usage: wayland-window.sh PROGRAM APPLICATION_ID}
application_id=${2:?}
caption="File Save and File Open Demonstration"

# shellcheck source=../script-helpers.sh
source "$(dirname "$0")/../script-helpers.sh"
require_tools weston

work=$(mktemp -d)
weston_pid=""
program_pid=""
stop() { # PID: ends the process and waits for it
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}
cleanup() {
    [ -z "$program_pid" ] || stop "$program_pid"
    [ -z "$weston_pid" ] || stop "$weston_pid"
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "error: $*" >&2
    for log in weston client; do
        [ -s "$work/$log.log" ] && { echo "--- $log.log (end):" >&2; tail -n 20 "$work/$log.log" >&2; }
    done
    exit 1
}

mkdir -m 700 "$work/runtime"
mkdir "$work/home" "$work/config"
export XDG_RUNTIME_DIR=$work/runtime HOME=$work/home XDG_CONFIG_HOME=$work/config
# No desktop of the caller's: Qt's own look, as on the virtual X displays.
unset DISPLAY QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP \
    DESKTOP_SESSION GNOME_DESKTOP_SESSION_ID KDE_FULL_SESSION
socket=filedemo-test

weston --backend=headless-backend.so --use-pixman --socket=$socket --width=800 --height=600 \
    --no-config >"$work/weston.log" 2>&1 &
weston_pid=$!
wait_for "the compositor's socket" test -S "$XDG_RUNTIME_DIR/$socket"

# Qt chooses its Wayland platform by itself when WAYLAND_DISPLAY is set.
WAYLAND_DISPLAY=$socket WAYLAND_DEBUG=1 "$program" 2>"$work/client.log" &
program_pid=$!

log_has() { grep -qF -- "$1" "$work/client.log"; }
shown() { # a buffer attached after the toplevel's first configure was acknowledged
    sed -n '/xdg_surface@[0-9]*\.ack_configure(/,$p' "$work/client.log" |
        grep -q -- '-> wl_surface@[0-9]*\.attach(wl_buffer@'
}
wait_for "the window to be shown" shown
kill -0 "$program_pid" 2>/dev/null || fail "the program ended"
log_has "-> xdg_toplevel@" || fail "the program made no xdg_toplevel: not a native Wayland window"
titles=$(grep -o 'xdg_toplevel@[0-9]*\.set_title("[^"]*")' "$work/client.log" || true)
app_ids=$(grep -o 'xdg_toplevel@[0-9]*\.set_app_id("[^"]*")' "$work/client.log" || true)
title=$(tail -n 1 <<<"$titles" | sed 's/.*set_title("\(.*\)")/\1/')
[ "$title" = "$caption" ] || fail "the toplevel's title is not \"$caption\": ${titles:-none set}"
# The menu names the program by the desktop entry's name: the window it opens says the same.
entry=$(dirname "$program")/../share/applications/$application_id.desktop
name=$(sed -n 's/^Name=//p' "$entry")
[ "$name" = "$title" ] ||
    fail "the desktop entry's Name \"$name\" is not the window's title \"$title\""
[ "$(tail -n 1 <<<"$app_ids" | sed 's/.*set_app_id("\(.*\)")/\1/')" = "$application_id" ] ||
    fail "the toplevel's application ID is not \"$application_id\": ${app_ids:-none set}"

# The compositor has no input devices to close the window with: the program is ended instead.
stop "$program_pid"
program_pid=""
echo "Wayland: toplevel \"$caption\", app_id $application_id, shown"
