#!/usr/bin/env bash
# The README's two commands on a fresh machine, run as a newcomer runs them: a minimal Debian
# of this machine's release (debootstrap --variant=minbase, from this machine's own mirror),
# into which git and make are installed and the current commit is cloned; there `make run`,
# until the program's window is up on a virtual display, which is then closed as a window
# manager would (make must end with exit code 0), and then `make test`. Prints the time of
# each, and what each installed.
#
# The debootstrapped system is kept in build/fresh-machine/base; each check starts from a
# fresh copy of it, build/fresh-machine/machine, which it removes however it ends. That
# machine runs in a mount and process namespace of its own, its folder made the root with
# pivot_root (in a chroot, the tests' user namespaces would be refused): every mount and every
# process in it ends with it. The kernel and its settings, the network and /dev are this
# machine's; the virtual display of `make run` is this machine's too, reached through its
# abstract socket. Logs: build/fresh-machine/*.log (apt-get.log: what the set-up installed).
# Usage: scripts/check-fresh-machine.sh [JOBS]   (passed to both commands: make run JOBS=...)
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
jobs=${1:-}
work=$source_dir/build/fresh-machine
base=$work/base
machine=$work/machine

if [ "$(id -u)" -ne 0 ]; then
    echo "error: making and entering a fresh system (debootstrap, mounts) needs root" >&2
    exit 1
fi
. /etc/os-release
commit=$(git -C "$source_dir" rev-parse --short HEAD)
if [ -n "$(git -C "$source_dir" status --porcelain --untracked-files=no)" ]; then
    echo "note: the fresh machine clones commit $commit; changes not committed are not in it"
fi

# shellcheck source=../tests/display/virtual-display.sh
source "$source_dir/tests/display/virtual-display.sh"

machine_pid=""
cleanup() {
    if [ -n "$machine_pid" ]; then
        # The namespace's first process ends with unshare (--kill-child), and the rest with it.
        kill -KILL "$machine_pid" 2>/dev/null || true
        wait "$machine_pid" 2>/dev/null || true
    fi
    stop_virtual_display
    rm -rf "$work/display"
    # What the set-up installed, kept beside the logs.
    cp "$machine/root/filedemo/build/apt-get.log" "$work/apt-get.log" 2>/dev/null || true
    # Every mount was made in the machine's own namespace; should one be seen here, the
    # folder is left alone rather than emptied through it.
    if grep -qF " $machine/" /proc/self/mountinfo; then
        echo "error: something is still mounted in $machine: left in place" >&2
    else
        rm -rf "$machine"
    fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

fail() {
    echo "error: $*" >&2
    exit 1
}

# Minutes and seconds, as the README gives times.
duration() { printf '%d min %02d s' $(($1 / 60)) $(($1 % 60)); }

mkdir -p "$work"
if [ ! -d "$base" ]; then
    mirror=$("$source_dir/scripts/debian-mirror.sh")
    [ -n "$mirror" ] || fail "no apt source of this machine serves Debian $VERSION_CODENAME"
    echo "Making a minimal Debian $VERSION_CODENAME from $mirror (debootstrap; log:" \
        "build/fresh-machine/debootstrap.log)"
    rm -rf "$base.new"
    start=$SECONDS
    debootstrap --variant=minbase "$VERSION_CODENAME" "$base.new" "$mirror" \
        >"$work/debootstrap.log" 2>&1 || fail "debootstrap failed: see $work/debootstrap.log"
    rm -rf "$base.new/var/cache/apt/archives/"*.deb
    mv "$base.new" "$base"
    echo "  made in $(duration $((SECONDS - start))), kept for the next check"
fi

rm -rf "$machine"
cp -a "$base" "$machine"
# The machine's own apt sources, as a new installation from this mirror would have them.
rm -f "$machine/etc/apt/sources.list"
cp /etc/apt/sources.list.d/*.sources "$machine/etc/apt/sources.list.d/"
cp -L /etc/resolv.conf "$machine/etc/resolv.conf"
git -C "$source_dir" bundle create -q "$machine/root/filedemo.bundle" HEAD

# Runs a shell command in the machine as its root user would from a login shell: a fresh
# environment, the home folder /root. The namespace's first process is this bash; the
# machine's folder becomes the root of its mount namespace.
in_machine() {
    unshare --mount --pid --fork --kill-child --propagation private bash -c '
        set -euo pipefail
        machine=$1 display=$2 command=$3
        mount --bind "$machine" "$machine"
        mount -t proc proc "$machine/proc"
        mount -t sysfs sysfs "$machine/sys"
        mount --rbind /dev "$machine/dev"
        mount -t tmpfs -o mode=755 tmpfs "$machine/run"
        mkdir -m 700 -p "$machine/run/user/0"
        mkdir "$machine/.host"
        cd "$machine"
        pivot_root . .host
        cd /
        umount -l /.host
        rmdir /.host
        exec env -i HOME=/root LANG=C.UTF-8 TERM=dumb LOGNAME=root USER=root \
            PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
            XDG_RUNTIME_DIR=/run/user/0 ${display:+DISPLAY=$display} \
            bash -c "cd /root && $command"
    ' in-machine "$machine" "${DISPLAY:-}" "$1"
}

# The processes below PID, each with its children.
descendants() {
    local child
    for child in $(pgrep -P "$1" || true); do
        echo "$child"
        descendants "$child"
    done
}

make_args=${jobs:+ JOBS=$jobs}
echo "== fresh Debian $VERSION_CODENAME ($(uname -m), $(nproc) processors; load" \
    "$(cut -d' ' -f1-3 /proc/loadavg)), commit $commit"

start=$SECONDS
in_machine "apt-get update -qq && apt-get install -y -qq git make >/dev/null &&
    git clone -q -c advice.detachedHead=false filedemo.bundle filedemo && rm filedemo.bundle" \
    >"$work/setup.log" 2>&1 || fail "installing git and make, or cloning, failed: see $work/setup.log"
echo "git and make installed, commit cloned: $(duration $((SECONDS - start)))"

# make run: on a virtual display of this machine, until the window is up; then it is closed.
xwindow=$work/xwindow
if [ ! -x "$xwindow" ] || [ "$xwindow" -ot "$source_dir/tests/display/XWindowTool.cpp" ]; then
    g++ -std=c++20 -O1 -o "$xwindow" "$source_dir/tests/display/XWindowTool.cpp" -lX11
fi
mkdir -p "$work/display"
start_virtual_display "$work/display"

start=$SECONDS
in_machine "cd filedemo && make run$make_args" >"$work/make-run.log" 2>&1 &
machine_pid=$!
program=""
until [ -n "$program" ]; do
    if ! kill -0 "$machine_pid" 2>/dev/null; then
        tail -n 30 "$work/make-run.log" >&2
        fail "make run ended before the program started (log: $work/make-run.log)"
    fi
    for pid in $(descendants "$machine_pid"); do
        [ "$(basename "$(readlink "/proc/$pid/exe" 2>/dev/null)")" = filedemo ] && program=$pid
    done
    [ -n "$program" ] || sleep 0.2
done
# The window names the program by its process id in its own namespace.
inner_pid=$(awk '/^NSpid:/ { print $NF }' "/proc/$program/status")
window=$("$xwindow" wait "$inner_pid" 60000) || fail "the program showed no window"
run_time=$((SECONDS - start))
"$xwindow" close "$window"
status=0
wait "$machine_pid" || status=$?
machine_pid=""
stop_virtual_display
if [ "$status" -ne 0 ]; then
    tail -n 30 "$work/make-run.log" >&2
    fail "make run ended with exit code $status after its window was closed"
fi
echo "make run: window up after $(duration "$run_time"); closed, make ended with exit code 0"

start=$SECONDS
echo "make test: running (log: build/fresh-machine/make-test.log)"
status=0
in_machine "cd filedemo && make test$make_args" >"$work/make-test.log" 2>&1 &
machine_pid=$!
wait "$machine_pid" || status=$?
machine_pid=""
test_time=$((SECONDS - start))
if [ "$status" -ne 0 ]; then
    tail -n 40 "$work/make-test.log" >&2
    fail "make test failed after $(duration "$test_time"), exit code $status"
fi
echo "make test: passed in $(duration "$test_time")"

echo "== what the fresh machine lacked (scripts/install-deps.sh's lines)"
grep -h '^Install' "$work/make-run.log" "$work/make-test.log" "$machine/root/filedemo/build/install-deps.log" 2>/dev/null || true
echo "== times: make run $(duration "$run_time") (to the window), make test $(duration "$test_time")"
