#!/usr/bin/env bash
# Times the desktop's Save dialog (GTK's, through Qt's GTK theme, as on GNOME) from the click
# on Save to the dialog's window mapped, at its first showing in a fresh start: the program
# beside a hand-written Qt program that shows the same QFileDialog, the median of RUNS starts
# each, taken in turns so both see the same machine. On a virtual X display of its own, with
# no session bus (GTK keeps its settings in memory, in both).
# Usage: bench/dialogs/save-dialog.sh BUILD_DIR [RUNS]   (a release build: cmake --preset release)
set -euo pipefail

build=${1:?usage: bench/dialogs/save-dialog.sh BUILD_DIR [RUNS]}
runs=${2:-21}
program=$(cd "$build" && pwd)/src/filedemo
hand_written=$(cd "$build" && pwd)/dialog-bench/hand_written_save
xwindow=$(cd "$build" && pwd)/dialog-bench/dialog_xwindow
for file in "$program" "$hand_written" "$xwindow"; do
    if [ ! -x "$file" ]; then
        echo "error: $file is missing: build with FILEDEMO_BENCHMARKS=ON (cmake --preset release)" >&2
        exit 1
    fi
done
theme=qt6-gtk-platformtheme
if ! dpkg-query -W -f='${db:Status-Status}' "$theme" 2>/dev/null | grep -qx installed; then
    echo "error: $theme is not installed (scripts/install-deps.sh bench)" >&2
    exit 1
fi

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../tests/display/virtual-display.sh
source "$here/../../tests/display/virtual-display.sh"
work=$(mktemp -d)
running=""
cleanup() {
    if [ -n "$running" ]; then
        kill "$running" 2>/dev/null || true
        wait "$running" 2>/dev/null || true
    fi
    stop_virtual_display
    rm -rf "$work"
}
trap cleanup EXIT
start_virtual_display "$work" 1280x1024
mkdir -m 700 "$work/runtime"
mkdir "$work/home" "$work/files"
touch "$work/files/"{one,two,three}.txt
unset DBUS_SESSION_BUS_ADDRESS
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=xcb \
    XDG_CURRENT_DESKTOP=GNOME GSETTINGS_BACKEND=memory

# show PROGRAM: starts it in the folder of files, clicks its Save button once its window is
# there and prints the milliseconds until the dialog is mapped.
show() {
    local window
    (cd "$work/files" && exec "$1") 2>>"$work/stderr" &
    running=$!
    window=$("$xwindow" wait "$running" 30000)
    # The window takes clicks once Qt has dealt with its first events after the map.
    sleep 0.3
    "$xwindow" mapped 30000 'The CAPTION of the Save Dialog' \
        xdotool mousemove --window "$window" 61 36 click 1
    kill "$running"
    wait "$running" 2>/dev/null || true
    running=""
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# One warm-up run each: the first start reads GTK, its theme and icons from disk.
show "$program" >/dev/null
show "$hand_written" >/dev/null
for ((i = 0; i < runs; i++)); do
    show "$program" >>"$work/program.ms"
    show "$hand_written" >>"$work/hand-written.ms"
done

program_ms=$(median <"$work/program.ms")
hand_ms=$(median <"$work/hand-written.ms")
awk -v p="$program_ms" -v h="$hand_ms" -v n="$runs" 'BEGIN {
    printf "GTK'"'"'s Save dialog, click to shown, first showing, median of %d starts\n", n
    printf "  filedemo      %8.1f ms\n", p
    printf "  hand-written  %8.1f ms\n", h
    printf "  ratio %.2f (filedemo / hand-written): what the layer adds to showing the dialog\n", p / h
    printf "  goal: at most 1.05, as the dialog is the desktop'"'"'s own and the layer only asks for it: %s\n",
        (p / h <= 1.05) ? "met" : "missed"
}'
