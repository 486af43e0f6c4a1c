#!/usr/bin/env bash
# Runs every benchmark executable under <build-dir>/bench and prints their results.
# Usage: scripts/bench.sh <build-dir> [extra Google Benchmark flags...]
set -euo pipefail

build=${1:?usage: bench.sh <build-dir> [benchmark flags...]}
shift
# Benchmarks that drive Qt windows run them offscreen: no display needed, none disturbed.
export QT_QPA_PLATFORM=offscreen

mapfile -t benchmarks < <(find "$build/bench" -name CMakeFiles -prune -o -type f -perm -u+x -print | sort)
if [ ${#benchmarks[@]} -eq 0 ]; then
    echo "error: no benchmark executables under $build/bench" >&2
    exit 1
fi

for exe in "${benchmarks[@]}"; do
    echo "== $(basename "$exe")"
    "$exe" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
done

# Start-up of the whole program beside a bare window, on a virtual display of its own.
echo "== start-up"
"$(dirname "$0")/bench-startup.sh" "$build"

# The desktop's Save dialog in the program beside a hand-written Qt program.
echo "== the desktop's Save dialog"
"$(dirname "$0")/../bench/dialogs/save-dialog.sh" "$build"
