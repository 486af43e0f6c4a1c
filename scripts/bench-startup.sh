#!/usr/bin/env bash
# Times the program's start-up beside the same window written directly against Qt Widgets
# (bench/startup/HandWrittenWindow.cpp), under a virtual X display: launch → window mapped →
# closed (WM_DELETE_WINDOW) → process ended, the median of RUNS runs each, taken in turns so
# both see the same machine. Their ratio is what the component layer costs at start-up.
# Usage: scripts/bench-startup.sh BUILD_DIR [RUNS]   (a release build: cmake --preset release)
set -euo pipefail

build=${1:?usage: scripts/bench-startup.sh BUILD_DIR [RUNS]}
runs=${2:-21}
# The most that the program may take beside the window written by hand.
goal=1.10
program=$build/src/filedemo
by_hand=$build/startup-bench/hand_written_window
xwindow=$build/startup-bench/startup_xwindow
for file in "$program" "$by_hand" "$xwindow"; do
    if [ ! -x "$file" ]; then
        echo "error: $file is missing: build with FILEDEMO_BENCHMARKS=ON (cmake --preset release)" >&2
        exit 1
    fi
done

# shellcheck source=../tests/display/virtual-display.sh
source "$(dirname "$0")/../tests/display/virtual-display.sh"
work=$(mktemp -d)
trap 'stop_virtual_display; rm -rf "$work"' EXIT
start_virtual_display "$work"
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=xcb

median() {
    sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# One warm-up run each: the first start reads fonts and libraries from disk.
"$xwindow" cycle 30000 "$program" >/dev/null
"$xwindow" cycle 30000 "$by_hand" >/dev/null
for ((i = 0; i < runs; i++)); do
    "$xwindow" cycle 30000 "$program" >>"$work/program.ms"
    "$xwindow" cycle 30000 "$by_hand" >>"$work/by-hand.ms"
done

program_ms=$(median <"$work/program.ms")
by_hand_ms=$(median <"$work/by-hand.ms")
awk -v p="$program_ms" -v h="$by_hand_ms" -v n="$runs" -v goal="$goal" 'BEGIN {
    printf "start-up, from launch to the window closed and the process ended, median of %d runs\n", n
    printf "  filedemo                         %8.1f ms\n", p
    printf "  the same window written by hand  %8.1f ms\n", h
    printf "  ratio %.2f (filedemo / by hand): what the component layer costs at start-up\n", p / h
    printf "  goal: at most %.2f, as the layer should add no start-up time that a user would notice: %s\n",
        goal, (p / h <= goal) ? "met" : "missed"
}'
