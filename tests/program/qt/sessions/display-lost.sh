#!/usr/bin/env bash
# When the X server goes away under the running program, the program ends cleanly: exit code 1
# and the one line "filedemo: lost the connection to the display" on stderr, with no crash. Once
# with only the main window, once with the save dialog open in front of it.
# Usage: display-lost.sh PROGRAM XWINDOW_TOOL
set -euo pipefail

program=${1:?usage: display-lost.sh PROGRAM XWINDOW_TOOL}
xwindow=${2:?}

# shellcheck source=../../../script-helpers.sh
source "$(dirname "$0")/../../../script-helpers.sh"
require_tools Xvfb xdotool

# shellcheck source=../../../display/virtual-display.sh
source "$(dirname "$0")/../../../display/virtual-display.sh"

work=$(mktemp -d)
program_pid=""
cleanup() {
    if [ -n "$program_pid" ]; then
        kill "$program_pid" 2>/dev/null || true
        wait "$program_pid" 2>/dev/null || true
    fi
    stop_virtual_display
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "error: $*" >&2
    [ -s "$work/stderr" ] && { echo "--- the program's stderr:" >&2; cat "$work/stderr" >&2; }
    exit 1
}

save_dialog_shown() {
    xdotool search --all --onlyvisible --pid "$program_pid" --name '^The CAPTION of the Save Dialog$' \
        >/dev/null 2>&1
}

# run_case NAME WITH_DIALOG
run_case() {
    local name=$1 with_dialog=$2 status=0
    mkdir -p "$work/$name"
    mkdir -m 700 "$work/$name/runtime"
    start_virtual_display "$work/$name"
    XDG_RUNTIME_DIR=$work/$name/runtime HOME=$work/$name XDG_CONFIG_HOME=$work/$name/config \
        QT_QPA_PLATFORM=xcb "$program" 2>"$work/stderr" &
    program_pid=$!
    local window
    window=$("$xwindow" wait "$program_pid" 30000) || fail "$name: the program showed no window"
    if [ "$with_dialog" = yes ]; then
        # The Save button has the focus: Space clicks it.
        xdotool windowfocus --sync "$window" key space
        wait_for "the save dialog" save_dialog_shown
    fi

    stop_virtual_display
    local deadline=$((SECONDS + 30))
    while kill -0 "$program_pid" 2>/dev/null; do
        ((SECONDS < deadline)) || fail "$name: the program went on without its display"
        sleep 0.05
    done
    wait "$program_pid" || status=$?
    program_pid=""
    [ "$status" -eq 1 ] || fail "$name: the program ended with exit code $status, not 1"
    if grep -Eq 'Sanitizer|SEGV|Segmentation|runtime error' "$work/stderr"; then
        fail "$name: the program crashed on its way out"
    fi
    [ "$(cat "$work/stderr")" = 'filedemo: lost the connection to the display' ] ||
        fail "$name: stderr is not the one line that says the display was lost"
    echo "ok $name: exit code 1; $(tr '\n' ' ' <"$work/stderr")"
}

run_case main_window no
run_case save_dialog_open yes
