#!/usr/bin/env bash
# The program's Save and Open through the file dialog that Qt shows: its own ("qt"), GTK's as
# on GNOME ("gtk": Qt's GTK theme, chosen by XDG_CURRENT_DESKTOP) or the XDG desktop portal's
# ("portal": its GTK backend, in a process of its own). desktop_dialogs.py runs one table of
# cases against the dialog, with real input, on a virtual display of its own, in a session bus
# of its own with the accessibility bus, from which the portal starts on demand. With
# "gtk-without-bus" there is no session bus: GTK's dialogs open and close, and the program
# prints nothing. The home folder is a fresh one in WORK_DIR, which a run empties
# first; afterwards the script checks what landed in that home.
# Usage: desktop-dialogs.sh PROGRAM XWINDOW_TOOL qt|gtk|portal|gtk-without-bus WORK_DIR
set -euo pipefail

program=${1:?usage: desktop-dialogs.sh PROGRAM XWINDOW_TOOL qt|gtk|portal|gtk-without-bus WORK_DIR}
xwindow=${2:?}
dialog=${3:?}
work=${4:?}
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=../../script-helpers.sh
source "$here/../../script-helpers.sh"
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
require_packages "${packages[@]}"

# shellcheck source=virtual-display.sh
source "$here/virtual-display.sh"
# shellcheck source=accessibility-bus.sh
source "$here/accessibility-bus.sh"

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

cleanup() {
    stop_virtual_display
    wait_for "the document store to leave $runtime" unmounted
    rm -rf "$runtime"
}
trap cleanup EXIT

rm -rf "$work"
mkdir -p "$work/home" "$work/files"
# GTK's file chooser opens at 1124x822, and the mouse clicks its buttons.
start_virtual_display "$work" 1280x1024
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS XDG_CONFIG_HOME XDG_DATA_HOME \
    XDG_CACHE_HOME XDG_STATE_HOME
if [ "$dialog" = gtk-without-bus ]; then
    HOME=$work/home XDG_RUNTIME_DIR=$runtime \
        "$python" "$here/desktop_dialogs.py" quiet "$program" "$xwindow" "$work/files" ||
        fail "GTK's dialog without a session bus broke a rule"
else
    HOME=$work/home XDG_RUNTIME_DIR=$runtime \
        dbus-run-session -- bash -c 'with_accessibility_bus "$@"' with_accessibility_bus \
        "$python" "$here/desktop_dialogs.py" drive "$program" "$xwindow" "$dialog" "$work/files" ||
        fail "the $dialog dialog broke a rule"
    # Once the session bus has gone, so have the desktop's processes that it started.
    wait_for "the document store to leave $runtime" unmounted
fi
"$python" "$here/desktop_dialogs.py" kept "$dialog" "$work"
