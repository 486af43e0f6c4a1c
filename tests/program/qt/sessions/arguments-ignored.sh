#!/usr/bin/env bash
# The program takes no command-line options: the window looks the same, pixel for pixel,
# whatever options the toolkit would otherwise take from the command line.
# Usage: arguments-ignored.sh PROGRAM XWINDOW_TOOL
set -euo pipefail

program=${1:?usage: arguments-ignored.sh PROGRAM XWINDOW_TOOL}
xwindow=${2:?}
here=$(dirname "$0")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo '* { background: red; font-size: 30px; }' >"$work/red.qss"

run() {
    local status=0
    "$here/screenshot.sh" "$program" "$xwindow" "$@" || status=$?
    [ "$status" -eq 0 ] || { echo "error: the program failed with: ${*:2}" >&2; exit 1; }
}

run "$work/plain.png"
# Each of these would change the window if it reached the toolkit: another platform (no X
# window at all), mirrored layout, another style, a style sheet, another size and place.
run "$work/options.png" -platform offscreen -reverse -style windows \
    -stylesheet "$work/red.qss" -qwindowgeometry 200x100+10+10 -qwindowtitle Other
difference=$(compare -metric AE "$work/plain.png" "$work/options.png" null: 2>&1) || true
if [ "$difference" != 0 ]; then
    echo "error: the options changed $difference pixels of the window" >&2
    exit 1
fi
echo "the options changed nothing"
