#!/usr/bin/env bash
# The program's Save and Open through the file dialog that Qt shows: its own ("qt"), GTK's as
# on GNOME ("gtk": Qt's GTK theme, chosen by XDG_CURRENT_DESKTOP) or the XDG desktop portal's
# ("portal": its GTK backend, in a process of its own). desktop_dialogs.py runs a table of
# cases against the dialog, with real input, on a virtual display of its own, in a session bus
# of its own with the accessibility bus, from which the portal starts on demand; a screen
# reader reads the windows meanwhile, and the program prints nothing. With "gtk-without-bus"
# there is no session bus: GTK's dialogs open and close, and the program prints nothing. The
# session is the bare X display ("x11"), the display with a window manager, as in an
# Xfce-like session ("x11-wm": xfwm4), or a Wayland compositor on it, as in GNOME's default
# session ("wayland": weston), where the compositor ends at last under the running program.
# The home folder is a fresh one in WORK_DIR, which a run empties first; afterwards the
# script checks what landed in that home.
# Usage: desktop-dialogs.sh PROGRAM XWINDOW_TOOL qt|gtk|portal|gtk-without-bus x11|x11-wm|wayland
#                           WORK_DIR
set -euo pipefail

usage="usage: desktop-dialogs.sh PROGRAM XWINDOW_TOOL DIALOG SESSION WORK_DIR"
program=${1:?$usage}
xwindow=${2:?$usage}
dialog=${3:?$usage}
session=${4:?$usage}
work=${5:?$usage}
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=../../../script-helpers.sh
source "$here/../../../script-helpers.sh"
require_tools Xvfb xdotool dbus-run-session gdbus
# The system's Python: pyatspi comes from Debian, and another python3 may come first on PATH.
python=/usr/bin/python3
packages=(at-spi2-core python3-pyatspi)
case $dialog in
qt) ;;
gtk | gtk-without-bus) packages+=(qt6-gtk-platformtheme) ;;
portal) packages+=(qt6-xdgdesktopportal-platformtheme xdg-desktop-portal xdg-desktop-portal-gtk) ;;
*) echo "error: no dialog \"$dialog\" (qt, gtk, portal or gtk-without-bus)" >&2 && exit 2 ;;
esac
case $session in
x11) ;;
x11-wm) packages+=(xfwm4 x11-utils) ;;
wayland) packages+=(weston qt6-wayland) ;;
*) echo "error: no session \"$session\" (x11, x11-wm or wayland)" >&2 && exit 2 ;;
esac
require_packages "${packages[@]}"

# shellcheck source=../../../display/virtual-display.sh
source "$here/../../../display/virtual-display.sh"
# shellcheck source=../../../display/accessibility-bus.sh
source "$here/../../../display/accessibility-bus.sh"

fail() {
    echo "error: $*" >&2
    exit 1
}

# The runtime folder holds the buses' sockets, whose paths may not be longer than 107 bytes:
# it is a temporary one, not one in the build folder, which may be deep.
runtime=$(mktemp -d)
# The portal's document store mounts a file system in the runtime folder; it goes when the
# store ends with its session bus.
unmounted() { ! grep -qF " $runtime/" /proc/self/mountinfo; }

session_pid=""
cleanup() {
    if [ -n "$session_pid" ]; then
        kill "$session_pid" 2>/dev/null || true
        wait "$session_pid" 2>/dev/null || true
    fi
    stop_virtual_display
    wait_for "the document store to leave $runtime" unmounted
    rm -rf "$runtime"
}
trap cleanup EXIT

rm -rf "$work"
mkdir -p "$work/home" "$work/files"
# GTK's file chooser opens at 1124x822, and the mouse clicks its buttons; in the sessions
# with a window manager or a compositor, which place the windows, the mouse clicks the window
# beside the dialog too.
if [ "$session" = x11 ]; then
    start_virtual_display "$work" 1280x1024
else
    start_virtual_display "$work" 2560x1440
fi
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS XDG_CONFIG_HOME XDG_DATA_HOME \
    XDG_CACHE_HOME XDG_STATE_HOME
export XDG_RUNTIME_DIR=$runtime
# xfwm4 reads its settings from xfconfd, which the session bus starts: it runs inside the bus.
with_window_manager() {
    xfwm4 --compositor=off >"$WINDOW_MANAGER_LOG" 2>&1 &
    local manager=$! status=0
    # It manages the screen once it has made its own window there.
    managing() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    local deadline=$((SECONDS + 30))
    until managing; do
        if ((SECONDS > deadline)); then
            echo "error: xfwm4 did not manage the screen: $(cat "$WINDOW_MANAGER_LOG")" >&2
            kill "$manager"
            return 1
        fi
        sleep 0.05
    done
    "$@" || status=$?
    kill "$manager" 2>/dev/null || true
    wait "$manager" 2>/dev/null || true
    return "$status"
}
export -f with_window_manager
export WINDOW_MANAGER_LOG=$work/xfwm4.log
in_session=()
case $session in
x11-wm)
    in_session=(with_window_manager)
    ;;
wayland)
    # --debug: weston-debug reads weston's scene graph, where the windows are. No panel,
    # whose launcher a stray click would start, and no idle time-out.
    printf '[core]\nidle-time=0\n[shell]\npanel-position=none\nlocking=false\n' \
        >"$work/weston.ini"
    weston --config="$work/weston.ini" --backend=x11-backend.so --use-pixman --debug \
        --socket=filedemo-tests --width=2400 --height=1400 >"$work/weston.log" 2>&1 &
    session_pid=$!
    export WAYLAND_DISPLAY=filedemo-tests COMPOSITOR_PID=$session_pid
    wait_for "weston's socket" test -S "$runtime/$WAYLAND_DISPLAY"
    ;;
esac
if [ "$dialog" = gtk-without-bus ]; then
    HOME=$work/home \
        "$python" "$here/desktop_dialogs.py" quiet "$program" "$xwindow" "$work/files" ||
        fail "GTK's dialog without a session bus broke a rule"
else
    HOME=$work/home dbus-run-session -- bash -c '"$@"' in_session "${in_session[@]}" \
        with_accessibility_bus "$python" "$here/desktop_dialogs.py" drive "$program" "$xwindow" \
        "$dialog" "$session" "$work/files" || fail "the $dialog dialog broke a rule in $session"
    # Once the session bus has gone, so have the desktop's processes that it started.
    wait_for "the document store to leave $runtime" unmounted
fi
"$python" "$here/desktop_dialogs.py" kept "$dialog" "$session" "$work"
