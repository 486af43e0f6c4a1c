#!/usr/bin/env bash
# A request to close the main window while the save dialog asks whether to replace a file (a
# window manager's close box, or the task bar's) is ignored: the program goes on, and the file
# stays as it was until the user says Yes. After No and Cancel the window closes as usual.
# Usage: close-during-question.sh PROGRAM XWINDOW_TOOL
set -euo pipefail

program=${1:?usage: close-during-question.sh PROGRAM XWINDOW_TOOL}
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
    exit 1
}

# The program's shown windows titled as the save dialog: the dialog, and the question, which
# has the same title. (--all: every condition must hold, not any one of them.)
save_windows() {
    xdotool search --all --onlyvisible --pid "$program_pid" \
        --name '^The CAPTION of the Save Dialog$' 2>/dev/null || true
}
save_windows_are() { [ "$(save_windows | wc -l)" -eq "$1" ]; }

start_virtual_display "$work"
mkdir -m 700 "$work/runtime"
printf 'old content\r\n' >"$work/table.txt"
XDG_RUNTIME_DIR=$work/runtime HOME=$work XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=xcb \
    "$program" &
program_pid=$!
window=$("$xwindow" wait "$program_pid" 30000) || fail "the program showed no window"

# The Save button has the focus: Space clicks it. Without a window manager nobody hands the
# keyboard on: each window is given it.
xdotool windowfocus --sync "$window" key space
wait_for "the save dialog" save_windows_are 1
dialog=$(save_windows)
xdotool windowfocus --sync "$dialog" type --delay 8 "$work/table.txt"
xdotool key Return
wait_for "the question" save_windows_are 2

"$xwindow" close "$window"
# No (Escape) to the question, then Cancel (Escape) to the dialog: both come after the close
# request, so once they are handled, so is the request.
xdotool windowfocus --sync "$(save_windows | grep -vx "$dialog")" key Escape
wait_for "the question to go" save_windows_are 1
xdotool windowfocus --sync "$dialog" key Escape
wait_for "the dialog to go" save_windows_are 0

kill -0 "$program_pid" 2>/dev/null || fail "the program ended on the close request"
[ "$(cat "$work/table.txt")" = $'old content\r' ] ||
    fail "the file was written without a Yes: $(od -c "$work/table.txt" | head -n 3)"

"$xwindow" close "$window"
status=0
wait "$program_pid" || status=$?
program_pid=""
[ "$status" -eq 0 ] || fail "the program ended with exit code $status after the window was closed"
echo "ok: the close request during the question was ignored; the file was kept"
