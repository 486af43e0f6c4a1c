#!/usr/bin/env bash
# Times the program's start-up beside a bare Qt window of the same size, under a virtual X
# display: launch → window mapped → closed (WM_DELETE_WINDOW) → process ended, the median
# of RUNS runs each, taken in turns so both see the same machine.
# Usage: scripts/bench-startup.sh BUILD_DIR [RUNS]   (a release build: cmake --preset release)
set -euo pipefail

build=${1:?usage: scripts/bench-startup.sh BUILD_DIR [RUNS]}
runs=${2:-21}
program=$build/src/filedemo
bare=$build/startup-bench/bare_window
xwindow=$build/startup-bench/startup_xwindow
for file in "$program" "$bare" "$xwindow"; do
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
"$xwindow" cycle 30000 "$bare" >/dev/null
for ((i = 0; i < runs; i++)); do
    "$xwindow" cycle 30000 "$program" >>"$work/program.ms"
    "$xwindow" cycle 30000 "$bare" >>"$work/bare.ms"
done

program_ms=$(median <"$work/program.ms")
bare_ms=$(median <"$work/bare.ms")
awk -v p="$program_ms" -v b="$bare_ms" -v n="$runs" 'BEGIN {
    printf "start-up, launch to window closed and process ended, median of %d runs\n", n
    printf "  filedemo     %8.1f ms\n", p
    printf "  bare window  %8.1f ms\n", b
    printf "  ratio        %8.2f (goal: at most 1.15)\n", p / b
}'
