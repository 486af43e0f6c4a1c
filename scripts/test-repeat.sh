#!/usr/bin/env bash
# The hunt for tests that fail only now and then: runs each suite ROUNDS times over, each
# round as `make test` runs it (the Windows suites on fresh desktops every time), and keeps the
# log of every round that failed in build/test-repeat/. With --load, a build of the sources
# with as many jobs as there are processors runs beside the rounds, again and again, so that
# every wait in a test meets a busy machine. Prints, and writes to build/test-repeat/summary,
# the rounds and failures per suite; its exit status is 1 if any round failed.
# Usage: scripts/test-repeat.sh [--load] ROUNDS NAME COMMAND [NAME COMMAND...]
#   NAME names a suite, COMMAND (one argument, run by bash) runs it once.
set -euo pipefail
cd "$(dirname "$0")/.."

load=false
if [ "${1:-}" = --load ]; then
    load=true
    shift
fi
if [ $# -lt 3 ] || [ $(($# % 2)) -ne 1 ]; then
    echo "usage: $0 [--load] ROUNDS NAME COMMAND [NAME COMMAND...]" >&2
    exit 2
fi
rounds=$1
shift
logs=$PWD/build/test-repeat
mkdir -p "$logs"
rm -f "$logs"/*.*.log "$logs/summary" # an earlier hunt's

load_pid=""
stop_load() {
    if [ -n "$load_pid" ]; then
        if ! kill -0 "$load_pid" 2>/dev/null; then
            echo "warning: the build beside the rounds stopped early; its log: $logs/load.log" >&2
        fi
        kill -- "-$load_pid" 2>/dev/null || true # the loop, its build and its compilers
        wait "$load_pid" 2>/dev/null || true
        load_pid=""
    fi
}
trap stop_load EXIT

conditions=quiet
if $load; then
    conditions="loaded: a build with $(nproc) jobs beside"
    # A build folder of its own, so that the suites' build folders stay as they are.
    # The compilers' temporary files go there too: those of the build that is stopped at the
    # end would stay in /tmp.
    cmake --preset dev -B "$logs/load" >"$logs/load.log"
    mkdir -p "$logs/load/tmp"
    TMPDIR=$logs/load/tmp setsid bash -c \
        'while cmake --build "$1" --clean-first -j "$(nproc)"; do :; done' \
        load "$logs/load" >>"$logs/load.log" 2>&1 &
    load_pid=$!
fi

summary=()
failed_any=false
while [ $# -gt 0 ]; do
    name=$1 command=$2
    shift 2
    failures=0
    for ((round = 1; round <= rounds; round++)); do
        log=$logs/$name.$round.log
        started=$SECONDS
        if bash -c "$command" >"$log" 2>&1; then
            echo "$name round $round/$rounds: passed in $((SECONDS - started)) s"
            rm -f "$log"
        else
            failures=$((failures + 1))
            failed_any=true
            echo "$name round $round/$rounds: FAILED in $((SECONDS - started)) s; its log: $log"
            # CTest's list of what failed, when it got that far.
            sed -n '/tests FAILED:/,$p' "$log" | sed 's/^/    /'
        fi
    done
    summary+=("$name: $rounds rounds, $failures failed")
done
stop_load

{
    echo "Rounds ($conditions), $(date -u '+%Y-%m-%d %H:%M UTC'):"
    printf '  %s\n' "${summary[@]}"
} | tee "$logs/summary"
! $failed_any
