#!/usr/bin/env bash
# Every system call that touches a file during a save goes through the file layer's seam, so
# that the sweep (SaveSweepTest.cpp) can fail it: the calls that strace sees between the two
# marks of a save are the calls that the seam logged, in the same order. Over a file, to a new
# name, and in place.
# Usage: seam-sees-every-call.sh SAVE_PROGRAM
set -euo pipefail
source "$(dirname "$0")/../script-helpers.sh"

save=${1:?usage: seam-sees-every-call.sh SAVE_PROGRAM}
require_tools strace

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# The system calls that take a file's name or descriptor. Others (memory, signals, the clock,
# geteuid) cannot fail a save; nor can the pipes of the sanitizers' runtime, which checks
# memory through one (strace -y names each descriptor's file).
file_calls='open|openat|openat2|creat|stat|lstat|fstat|newfstatat|statx|access|faccessat|faccessat2|readlink|readlinkat|link|linkat|symlink|symlinkat|rename|renameat|renameat2|unlink|unlinkat|mkdir|mkdirat|rmdir|read|pread64|readv|write|pwrite64|writev|lseek|truncate|ftruncate|fallocate|fsync|fdatasync|syncfs|sync_file_range|close|close_range|dup|dup2|dup3|fcntl|ioctl|chmod|fchmod|fchmodat|chown|fchown|lchown|fchownat|getdents64|listxattr|llistxattr|flistxattr|getxattr|lgetxattr|fgetxattr|setxattr|lsetxattr|fsetxattr|removexattr|lremovexattr|fremovexattr'

# check WHAT NAME: saves NAME under strace and compares the file calls between the marks with
# the seam's log.
check() {
    local what=$1 name=$2
    # LeakSanitizer, in a sanitized build, cannot work under ptrace.
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
        strace -qq -y -o "$work/trace" "$save" --calls "$name" "1 1 1" >"$work/seam" ||
        { echo "FAIL: $what: the save failed"; failures=$((failures + 1)); return; }
    sed -n '/^close(-1)/,/^close(-1)/p' "$work/trace" | sed '1d;$d' | grep -v 'pipe:\[' |
        sed -E 's/^([a-z0-9_]+)\(.*/\1/' | grep -x -E "$file_calls" >"$work/seen" || true
    if ! diff -u "$work/seam" "$work/seen" >"$work/diff"; then
        echo "FAIL: $what: the calls that strace saw differ from those of the seam:"
        cat "$work/diff"
        failures=$((failures + 1))
    fi
}

echo "old" >"$work/table.txt"
check "a save over a file" "$work/table.txt"
check "a save to a new name" "$work/new.txt"
ln "$work/table.txt" "$work/second.txt"
check "a save in place" "$work/table.txt"

if [ "$failures" -ne 0 ]; then
    exit 1
fi
echo "every file call of a save went through the seam"
