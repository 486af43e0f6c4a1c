#!/usr/bin/env bash
# A save is on the disk when it reports success: a new file is flushed before it gets a name
# and is renamed over the old one, and its folder is flushed after the rename; a file written
# in place is flushed. Watched with strace around a program that saves once.
# Usage: save-is-durable.sh SAVE_PROGRAM
set -euo pipefail
source "$(dirname "$0")/../script-helpers.sh"

save=${1:?usage: save-is-durable.sh SAVE_PROGRAM}
require_tools strace

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# trace NAME: saves NAME under strace; the calls from the first look at NAME on, one per line
# in $work/calls.
trace() {
    # LeakSanitizer, in a sanitized build, cannot work under ptrace.
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
        strace -qq -o "$work/trace" \
        -e trace=statx,openat,fsync,fdatasync,syncfs,linkat,rename,renameat,renameat2 \
        "$save" "$1" "1 1 1" || fail "the save of $1 failed"
    sed -n "\|statx(AT_FDCWD, \"$1\"|,\$p" "$work/trace" >"$work/calls"
}

# fd_opened PATTERN [FROM_LINE]: the descriptor that the first open matching PATTERN returned,
# from the given line of $work/calls on; empty if none.
fd_opened() {
    tail -n +"${2:-1}" "$work/calls" | grep -m1 -E "$1" | sed -E 's/.*= ([0-9]+)$/\1/' || true
}
# line_of PATTERN: the line of $work/calls where PATTERN first matches; empty if none.
line_of() {
    grep -n -m1 -E "$1" "$work/calls" | cut -d: -f1 || true
}

# check_new_file NAME FINAL_STEP: the new file, made unnamed in NAME's folder, is flushed
# before the step (matched by FINAL_STEP) that gives NAME its contents, and the folder is
# flushed after that step.
check_new_file() {
    local name=$1 final_step=$2
    local new_fd placed flushed folder_fd
    new_fd=$(fd_opened 'openat\([0-9]+, "\.", [^)]*O_TMPFILE')
    placed=$(line_of "$final_step")
    flushed=$(line_of "fsync\(${new_fd:-none}\)")
    if [ -z "$new_fd" ] || [ -z "$placed" ]; then
        fail "$name: no unnamed new file was made in its folder and put in its place"
    elif [ -z "$flushed" ] || [ "$flushed" -gt "$placed" ]; then
        fail "$name: the new file was not flushed before it was put in place"
    else
        folder_fd=$(fd_opened 'openat\([0-9]+, "\.", O_RDONLY' "$placed")
        tail -n +"$placed" "$work/calls" | grep -q -E "fsync\(${folder_fd:-none}\)" ||
            fail "$name: the folder was not flushed after the new file was put in place"
    fi
    [ "$(cat "$name")" = "1 1 1" ] || fail "$name was not saved"
}

# Over a file: the new file is linked under a name of its own, then renamed over the old one.
echo "old" >"$work/table.txt"
trace "$work/table.txt"
check_new_file "$work/table.txt" 'renameat2?\([0-9]+, "\.~[0-9a-f]{8}", [0-9]+, "table\.txt"'
grep -q -E 'linkat\(AT_FDCWD, "/proc/self/fd/[0-9]+", [0-9]+, "\.~[0-9a-f]{8}"' "$work/calls" ||
    fail "the new file was not named through /proc beside the old one"

# A new name: the new file is linked under that name itself.
trace "$work/new.txt"
check_new_file "$work/new.txt" 'linkat\(AT_FDCWD, "/proc/self/fd/[0-9]+", [0-9]+, "new\.txt"'

# A file with a second name is written in place, and flushed.
ln "$work/table.txt" "$work/second.txt"
trace "$work/table.txt"
in_place_fd=$(fd_opened "openat\(AT_FDCWD, \"$work/table.txt\", O_WRONLY")
grep -q -E "fsync\(${in_place_fd:-none}\)" "$work/calls" ||
    fail "the file written in place was not flushed"
[ "$(cat "$work/second.txt")" = "1 1 1" ] || fail "the file was not written in place"

if [ "$failures" -ne 0 ]; then
    echo "the calls of the last save:"
    cat "$work/calls"
    exit 1
fi
echo "the saves were flushed to the disk"
