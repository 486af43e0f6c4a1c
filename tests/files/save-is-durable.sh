#!/usr/bin/env bash
# A save is on the disk when it reports success: a new file is flushed before it is renamed
# over the old one, and its folder is flushed after the rename; a file written in place is
# flushed. Watched with strace around a program that saves once.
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

# trace NAME: saves NAME under strace; the calls on the test's own files, and every flush,
# one per line in $work/calls.
trace() {
    # LeakSanitizer, in a sanitized build, cannot work under ptrace.
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
        strace -qq -o "$work/trace" -e trace=openat,fsync,fdatasync,rename,renameat,renameat2 \
        "$save" "$1" "1 1 1" || fail "the save of $1 failed"
    grep -E "fsync\(|fdatasync\(|$work" "$work/trace" >"$work/calls" || true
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

# The new file beside the old one: written, flushed, renamed over it; then the folder flushed.
echo "old" >"$work/table.txt"
trace "$work/table.txt"
new_file="$work/\.~[0-9a-f]{8}"
new_fd=$(fd_opened "openat\(AT_FDCWD, \"$new_file\", .*O_CREAT")
renamed=$(line_of "rename.*\"$new_file\", .*\"$work/table.txt\"")
flushed=$(line_of "fsync\(${new_fd:-none}\)")
if [ -z "$new_fd" ] || [ -z "$renamed" ]; then
    fail "no new file was made beside the old one and renamed over it"
elif [ -z "$flushed" ] || [ "$flushed" -gt "$renamed" ]; then
    fail "the new file was not flushed before the rename"
else
    folder_fd=$(fd_opened "openat\(AT_FDCWD, \"$work\", .*O_DIRECTORY" "$renamed")
    tail -n +"$renamed" "$work/calls" | grep -q -E "fsync\(${folder_fd:-none}\)" ||
        fail "the folder was not flushed after the rename"
fi
[ "$(cat "$work/table.txt")" = "1 1 1" ] || fail "the file was not saved"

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
