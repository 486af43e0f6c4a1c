#!/usr/bin/env bash
# Runs atspi_round_trip.py, which drives the program over AT-SPI as a screen reader does, in a
# session bus and on a virtual X display of its own, with a fresh home and configuration.
# Usage: atspi-round-trip.sh PROGRAM XWINDOW_TOOL
set -euo pipefail

program=${1:?usage: atspi-round-trip.sh PROGRAM XWINDOW_TOOL}
xwindow=${2:?}
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=../script-helpers.sh
source "$here/../script-helpers.sh"
require_tools Xvfb dbus-run-session gdbus xprop
require_packages at-spi2-core python3-pyatspi
# The system's Python: pyatspi comes from Debian, and another python3 may come first on PATH.
python=/usr/bin/python3

# shellcheck source=../display/virtual-display.sh
source "$here/../display/virtual-display.sh"
# shellcheck source=../display/accessibility-bus.sh
source "$here/../display/accessibility-bus.sh"

work=$(mktemp -d)
cleanup() {
    stop_virtual_display
    rm -rf "$work"
}
trap cleanup EXIT

start_virtual_display "$work"
mkdir -m 700 "$work/runtime"
mkdir "$work/home" "$work/config" "$work/files"
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime \
    dbus-run-session -- bash -c 'with_accessibility_bus "$@"' with_accessibility_bus \
    "$python" "$here/atspi_round_trip.py" "$program" "$xwindow" "$work/files"
