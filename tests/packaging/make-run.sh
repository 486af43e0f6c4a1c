#!/usr/bin/env bash
# `make run` starts the program as a user gets it: an optimised build with no sanitizer, not
# the sanitized build the tests use. Runs `make run` on a virtual X display of its own, checks
# the program it started (its compiled units and its mapped libraries), closes its window as a
# window manager would, and checks that make ends with exit code 0.
# Usage: make-run.sh SOURCE_DIR XWINDOW_TOOL
set -euo pipefail

source_dir=${1:?usage: make-run.sh SOURCE_DIR XWINDOW_TOOL}
xwindow=${2:?}

# shellcheck source=../script-helpers.sh
source "$source_dir/tests/script-helpers.sh"
require_tools Xvfb make readelf

# shellcheck source=../display/virtual-display.sh
source "$source_dir/tests/display/virtual-display.sh"

work=$(mktemp -d)
make_pid=""
cleanup() {
    if [ -n "$make_pid" ]; then
        # make leads a process group of its own: it, its build and the program end together.
        kill -- "-$make_pid" 2>/dev/null || true
        wait "$make_pid" 2>/dev/null || true
    fi
    stop_virtual_display
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "error: $*" >&2
    [ -s "$work/make.log" ] && { echo "--- make run (end):" >&2; tail -n 20 "$work/make.log" >&2; }
    exit 1
}

start_virtual_display "$work"
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime HOME=$work XDG_CONFIG_HOME=$work/config
unset QT_QPA_PLATFORM ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS
# A make of its own, not a part of the make that may be running this test.
unset MAKEFLAGS MFLAGS MAKELEVEL

setsid make -C "$source_dir" run >"$work/make.log" 2>&1 &
make_pid=$!

# make runs the program as its child: find it once it has started.
program_pid=""
deadline=$((SECONDS + 240)) # time for make to configure and bring the build up to date
while [ -z "$program_pid" ]; do
    kill -0 "$make_pid" 2>/dev/null || fail "make run ended before the program started"
    ((SECONDS < deadline)) || fail "make run started no program"
    for child in $(pgrep -P "$make_pid" || true); do
        [ "$(basename "$(readlink "/proc/$child/exe" 2>/dev/null)")" = filedemo ] &&
            program_pid=$child
    done
    [ -n "$program_pid" ] || sleep 0.1
done
window=$("$xwindow" wait "$program_pid" 30000) || fail "the program showed no window"
program=$(readlink "/proc/$program_pid/exe")

if grep -Eq 'lib(asan|ubsan|tsan|lsan)' "/proc/$program_pid/maps"; then
    fail "$program runs under a sanitizer"
fi
# Every unit compiled from C++20 sources (the program's own, not the C library's) was
# optimised, and none for a sanitizer.
producers=$(readelf --debug-dump=info "$program" 2>/dev/null | grep 'DW_AT_producer' |
    grep 'C++20' | sed 's/.*GNU C++20/GNU C++20/' | sort -u || true)
[ -n "$producers" ] || fail "$program records no compiler options to check"
while read -r producer; do
    grep -Eq -- ' -O[23s]( |$)' <<<"$producer" || fail "$program was compiled unoptimised: $producer"
    ! grep -q -- '-fsanitize=' <<<"$producer" || fail "$program was compiled for a sanitizer"
done <<<"$producers"

"$xwindow" close "$window"
status=0
wait "$make_pid" || status=$?
make_pid=""
[ "$status" -eq 0 ] || fail "make run ended with exit code $status after the window was closed"
echo "make run: $program, optimised, no sanitizer; ended with exit code 0"
