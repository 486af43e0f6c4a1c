#!/usr/bin/env bash
# With no display to open a window on, the program says so in one line on stderr and ends
# with exit code 1: no display named at all, a display that nothing serves, a platform that
# does not exist, and a Wayland display that nothing serves.
# Usage: no-display.sh PROGRAM
set -euo pipefail

program=${1:?usage: no-display.sh PROGRAM}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"

# A display number that no server answers on.
display_number=9000
while [ -e "/tmp/.X11-unix/X$display_number" ] || [ -e "/tmp/.X$display_number-lock" ]; do
    display_number=$((display_number + 1))
done

failures=0
# check NAME EXPECTED_LINE_PATTERN VARIABLE=VALUE...: runs the program with only these display
# settings and checks its exit code and its whole stderr.
check() {
    local name=$1 expected=$2 status=0
    shift 2
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$work/runtime" \
        HOME="$work" XDG_CONFIG_HOME="$work/config" "$@" \
        timeout 60 "$program" >"$work/stdout" 2>"$work/stderr" </dev/null || status=$?
    local lines
    lines=$(wc -l <"$work/stderr")
    if [ "$status" -ne 1 ] || [ "$lines" -ne 1 ] || ! grep -qx -- "$expected" "$work/stderr"; then
        echo "FAILED $name: exit code $status, stderr ($lines lines):" >&2
        sed 's/^/    /' "$work/stderr" >&2
        echo "    expected exit code 1 and the one line: $expected" >&2
        failures=$((failures + 1))
    else
        echo "ok $name: $(cat "$work/stderr")"
    fi
}

check no_display_set \
    'filedemo: cannot open a window: no display is set (DISPLAY and WAYLAND_DISPLAY are empty)'
check display_not_served \
    "filedemo: cannot open a window: could not connect to display :$display_number" \
    DISPLAY=":$display_number"
check no_such_platform 'filedemo: cannot open a window: .*no-such-platform.*' \
    QT_QPA_PLATFORM=no-such-platform
check wayland_not_served 'filedemo: cannot open a window: .*' \
    QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=no-such-compositor

[ "$failures" -eq 0 ] || exit 1
