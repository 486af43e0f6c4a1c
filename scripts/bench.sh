#!/usr/bin/env bash
# Runs every benchmark executable under <build-dir>/bench and prints their results, each
# program under a line that says what its rows compare; then the program's start-up beside the
# same window written by hand (scripts/bench-startup.sh).
# Usage: scripts/bench.sh <build-dir> [extra Google Benchmark flags...]
set -euo pipefail

build=${1:?usage: bench.sh <build-dir> [benchmark flags...]}
shift
# Benchmarks that drive Qt windows run them offscreen: no display needed, none disturbed.
export QT_QPA_PLATFORM=offscreen
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime

mapfile -t benchmarks < <(find "$build/bench" -name CMakeFiles -prune -o -type f -perm -u+x -print | sort)
if [ ${#benchmarks[@]} -eq 0 ]; then
    echo "error: no benchmark executables under $build/bench" >&2
    exit 1
fi

# What each program's rows compare.
about() {
    case $1 in
    numbertable_benchmark)
        echo "a Save and an Open of the table through the number table library (BM_WriteTable," \
            "BM_ReadTable) beside the same work in plain system calls (the ...Reference rows:" \
            "the same durable replace; one read and strtol); BM_WriteTableInPlaceReference" \
            "writes the bytes alone, nothing flushed, for scale" ;;
    open_benchmark)
        echo "one Open through the real Qt window with 0, 10,000 and 100,000 lines already in" \
            "the memo: the time must not grow with the memo" ;;
    *) echo "(see its source under bench/)" ;;
    esac
}

# Debian builds Google Benchmark without NDEBUG, and each program then warns that the
# library "was built as DEBUG": that concerns the library's own checks, not the code measured,
# which the release preset optimises. The warning is left out of what follows.
echo "Google Benchmark (Debian's, whose own checks are on: its warning \"Library was built as" \
    "DEBUG\" is left out; the code measured is optimised)"
for exe in "${benchmarks[@]}"; do
    echo "== $(basename "$exe"): $(about "$(basename "$exe")")"
    "$exe" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@" 2>&1 |
        grep -vF '***WARNING*** Library was built as DEBUG'
done

echo "== start-up"
"$(dirname "$0")/bench-startup.sh" "$build"

# The desktop's Save dialog in the program beside a hand-written Qt program.
echo "== the desktop's Save dialog"
"$(dirname "$0")/../bench/dialogs/save-dialog.sh" "$build"
