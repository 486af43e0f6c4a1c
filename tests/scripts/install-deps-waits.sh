#!/usr/bin/env bash
# scripts/install-deps.sh waits for another apt-get: while apt's package lists are locked for a
# few seconds (an fcntl write lock, as apt-get takes it), it says which lock it waits for; then
# it installs the missing package of its group, with one line for the group, and the group's
# commands are there. It runs on a copy of this machine that only it sees: the system as an
# overlay, in a mount namespace of its own, whose changes go to a temporary file system that
# ends with it. So nothing changes on the machine, and other apt-gets there neither wait for
# the lock nor see the package come and go.
# Usage: install-deps-waits.sh SOURCE_DIR
set -euo pipefail

source_dir=${1:?usage: install-deps-waits.sh SOURCE_DIR}
# The group's package that is taken away in the copy and installed again, and how long the
# lists stay locked.
group=tests package=xauth held=4

fail() {
    echo "error: $*" >&2
    [ ! -s /tmp/out ] || { echo "--- scripts/install-deps.sh printed:" && cat /tmp/out; } >&2
    exit 1
}

# The test itself, run in the copy (as this script with --in-copy).
in_copy() {
    dpkg --purge --force-depends "$package" >/dev/null 2>&1 ||
        fail "could not take $package away in the copy"

    # The holder: a lock on the lists as apt-get takes it.
    /usr/bin/python3 -c '
import fcntl, sys, time
lock = open("/var/lib/apt/lists/lock", "w")
fcntl.lockf(lock, fcntl.LOCK_EX)
open(sys.argv[1], "w").close()
time.sleep(float(sys.argv[2]))' /tmp/locked "$held" &
    local holder=$!
    until [ -e /tmp/locked ]; do
        kill -0 "$holder" 2>/dev/null || fail "the holder could not lock the lists"
        sleep 0.05
    done

    local start=$SECONDS status=0 waited
    "$source_dir/scripts/install-deps.sh" "$group" >/tmp/out 2>&1 || status=$?
    waited=$((SECONDS - start))
    wait "$holder"
    [ "$status" -eq 0 ] || fail "it ended with exit code $status"
    ((waited >= held - 1)) || fail "it was done after $waited s; the lists were locked for $held s"
    local expected
    expected="Waiting for another apt-get or dpkg to finish: it holds /var/lib/apt/lists/lock (up to ten minutes)
Installing the $group group's missing packages: $package (log: build/apt-get.log)"
    [ "$(cat /tmp/out)" = "$expected" ] || fail "it printed other than the two lines expected"
    dpkg-query -W -f='${db:Status-Status}' "$package" | grep -qx installed ||
        fail "$package is not installed"
    "$source_dir/scripts/install-deps.sh" --check "$group" || fail "the group's commands are not there"
    echo "waited $waited s for the lists' lock, held for $held s, then installed $package"
}

if [ "${2:-}" = --in-copy ]; then
    in_copy
    exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
    if sudo -n true 2>/dev/null; then
        exec sudo -n "$0" "$@"
    fi
    echo "error: mounting the machine's copy needs root (or sudo without a password)," \
        "as installing packages does" >&2
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# In the namespace: the overlay's changes and its working folder on a tmpfs (an overlay's upper
# layer may not lie within its lower one), the copy's /proc and /dev, the checkout (which may be
# on a file system of its own; the set-up's log goes to its build folder), and the test in it.
unshare --mount --fork --propagation private bash -c '
    set -euo pipefail
    work=$1 source_dir=$2
    shift 2
    mount -t tmpfs tmpfs "$work"
    mkdir "$work/changes" "$work/overlay" "$work/root"
    mount -t overlay overlay \
        -o "lowerdir=/,upperdir=$work/changes,workdir=$work/overlay" "$work/root"
    mount -t proc proc "$work/root/proc"
    mount --rbind /dev "$work/root/dev"
    mount --bind "$source_dir" "$work/root$source_dir"
    exec chroot "$work/root" "$@"
' install-deps-waits "$work" "$source_dir" \
    "$source_dir/tests/scripts/install-deps-waits.sh" "$source_dir" --in-copy
