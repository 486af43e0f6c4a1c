#!/usr/bin/env bash
# scripts/install-deps.sh waits for another apt-get or dpkg: while one of apt's locks is held
# (an fcntl write lock, as apt-get and dpkg take them), it says which lock it waits for, and
# waits; once the lock is let go, a few seconds later, it installs the missing package of its
# group, with one line for the group, and the group's commands are there. Each of the four locks (the package lists', the
# downloads', dpkg's front end's and dpkg's own) is held in a copy of this machine of its own,
# the four side by side: the system as an overlay, in a mount namespace of its own, whose
# changes go to a temporary file system that ends with it. So nothing changes on the machine,
# and other apt-gets there neither wait for the lock nor see the package come and go.
# Usage: install-deps-waits.sh SOURCE_DIR
set -euo pipefail

source_dir=${1:?usage: install-deps-waits.sh SOURCE_DIR}
# The group's package that is taken away in each copy and installed again, and how long the
# lock stays held once the set-up has said that it waits for it.
group=tests package=xauth held=4
locks=(/var/lib/apt/lists/lock /var/cache/apt/archives/lock /var/lib/dpkg/lock-frontend
    /var/lib/dpkg/lock)

fail() {
    echo "error: $*" >&2
    [ ! -s /tmp/out ] || { echo "--- scripts/install-deps.sh printed:" && cat /tmp/out; } >&2
    local log=$source_dir/build/apt-get.log
    [ ! -s "$log" ] || { echo "--- the end of its log:" && tail -n 20 "$log"; } >&2
    exit 1
}

# The test itself with one lock held, run in a copy (as this script with --in-copy LOCK).
in_copy() {
    local lock=$1
    dpkg --purge --force-depends "$package" >/dev/null 2>&1 ||
        fail "could not take $package away in the copy"

    # The holder: the lock as apt-get takes it, until the set-up says that it waits for it
    # (at most two minutes), and then a few seconds more.
    local waiting="Waiting for another apt-get or dpkg to finish: it holds $lock (up to ten minutes)"
    : >/tmp/out
    /usr/bin/python3 -c '
import fcntl, sys, time
lock, said, held = sys.argv[1], sys.argv[2], float(sys.argv[3])
holding = open(lock, "w")
fcntl.lockf(holding, fcntl.LOCK_EX)
open("/tmp/locked", "w").close()
deadline = time.monotonic() + 120
while said not in open("/tmp/out").read().splitlines():
    if time.monotonic() > deadline:
        sys.exit("the set-up never said that it waits for " + lock)
    time.sleep(0.1)
time.sleep(held)' "$lock" "$waiting" "$held" &
    local holder=$!
    until [ -e /tmp/locked ]; do
        kill -0 "$holder" 2>/dev/null || fail "the holder could not take $lock"
        sleep 0.05
    done

    local start=$SECONDS status=0 waited
    "$source_dir/scripts/install-deps.sh" "$group" >/tmp/out 2>&1 || status=$?
    waited=$((SECONDS - start))
    wait "$holder" || fail "with $lock held, it did not say that it waits for it"
    [ "$status" -eq 0 ] || fail "with $lock held, it ended with exit code $status"
    ((waited >= held)) || fail "it was done after $waited s; $lock was held for $held s more"
    # The wait comes before the group's line where the package lists are locked, after it
    # where the lock is one of installing.
    local expected
    expected=$(printf '%s\n' "$waiting" \
        "Installing the $group group's missing packages: $package (log: build/apt-get.log)" | sort)
    [ "$(sort /tmp/out)" = "$expected" ] ||
        fail "with $lock held, it printed other than the two lines expected"
    dpkg-query -W -f='${db:Status-Status}' "$package" | grep -qx installed ||
        fail "$package is not installed"
    "$source_dir/scripts/install-deps.sh" --check "$group" || fail "the group's commands are not there"
    echo "$lock: it waited for it, held $held s after it said so, then installed $package" \
        "($waited s in all)"
}

if [ "${2:-}" = --in-copy ]; then
    in_copy "$3"
    exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
    if sudo -n true 2>/dev/null; then
        exec sudo -n "$0" "$@"
    fi
    echo "error: mounting the machine's copies needs root (or sudo without a password)," \
        "as installing packages does" >&2
    exit 1
fi
# An apt-get or dpkg of the machine's own (make test's own set-up, an unattended upgrade) would
# change the system under the copies: they are made once none runs, waiting for at most ten
# minutes. The locks held are read from /proc/locks, none is taken.
/usr/bin/python3 - "${locks[@]}" <<'END'
import os, sys, time

def held():
    files = {}
    for path in sys.argv[1:]:
        if os.path.exists(path):
            info = os.stat(path)
            device = "%02x:%02x" % (os.major(info.st_dev), os.minor(info.st_dev))
            files["%s:%d" % (device, info.st_ino)] = path
    with open("/proc/locks") as locks:
        for line in locks:
            for field in line.split():
                if field in files:
                    return files[field]
    return None

deadline, said = time.monotonic() + 600, None
while (lock := held()) is not None:
    if time.monotonic() > deadline:
        sys.exit("error: an apt-get or dpkg of this machine still holds " + lock)
    if lock != said:
        print("waiting for an apt-get or dpkg of this machine: it holds " + lock, flush=True)
        said = lock
    time.sleep(1)
END

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One copy, in WORK_DIR: the overlay's changes and its working folder on a tmpfs (an overlay's
# upper layer may not lie within its lower one), the copy's /proc and /dev, the checkout (which
# may be on a file system of its own) with a build folder of the copy's own for the set-up's
# log, and the test in it.
in_a_copy() {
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
        mkdir -p "$source_dir/build"
        mount -t tmpfs tmpfs "$work/root$source_dir/build"
        exec chroot "$work/root" "$@"
    ' install-deps-waits "$1" "$source_dir" \
        "$source_dir/tests/scripts/install-deps-waits.sh" "$source_dir" --in-copy "$2"
}

pids=()
for i in "${!locks[@]}"; do
    mkdir "$work/$i"
    in_a_copy "$work/$i" "${locks[$i]}" >"$work/$i.log" 2>&1 &
    pids+=($!)
done
status=0
for i in "${!locks[@]}"; do
    wait "${pids[$i]}" || status=1
    cat "$work/$i.log"
done
exit $status
