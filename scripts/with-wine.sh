#!/usr/bin/env bash
# Runs a command with Windows desktops of its own, one per screen resolution: each a virtual X
# display (Xvfb) and a fresh 64-bit Wine prefix with that resolution, all stopped and removed
# afterwards (servers by prefix, displays by process id). For 32-bit programs, run it inside
# scripts/with-wine32.sh.
# Usage: scripts/with-wine.sh [--resolutions 96,144] <build dir> <command> [arguments...]
# The command sees DISPLAY and WINEPREFIX of the first desktop, WINEDEBUG=-all, and
# FILEDEMO_WINE_DESKTOPS, the folder that holds each desktop as <dpi>/prefix and
# <dpi>/display; scripts/wine-emulator.sh runs a program on the desktop that
# FILEDEMO_SCREEN_DPI names. Its exit status is the command's.
# Nothing of a run stays outside the build folder: Wine's menu builder, which would give
# whatever is installed in a prefix a menu entry in the user's home, is off, and TMPDIR (where
# Debian's Wine keeps its servers' sockets and locks) is a folder of the run.
#
# Every run starts from the same state: its prefixes are copies of a template prefix beside the
# build folder, which scripts/wine-template.sh makes once.
set -euo pipefail

# Wine's programs start without address space randomisation, and so does every program that
# they start: the kernel puts the heap anywhere in the gigabyte after Wine's loader, and now
# and then on the page where Wine maps its shared user data (0x7ffe0000); that program then
# fails to start (STATUS_CONFLICTING_ADDRESSES: exit code 1, silent under WINEDEBUG=-all), in
# about one start of 4,000.
if (((0x$(cat /proc/self/personality) & 0x40000) == 0)); then # ADDR_NO_RANDOMIZE
    exec setarch --addr-no-randomize "$0" "$@"
fi

resolutions=96,144
if [ "${1:-}" = --resolutions ]; then
    resolutions=$2
    shift 2
fi
if [ $# -lt 2 ]; then
    echo "usage: $0 [--resolutions 96,144] <build dir> <command> [arguments...]" >&2
    exit 2
fi
build_dir=$(cd "$1" && pwd)
shift
IFS=, read -r -a dpis <<<"$resolutions"

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
export WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
unset WINEPREFIX
desktop_keeper=$build_dir/tests/program/win32/filedemo_desktop_keeper.exe
run_dir=$(mktemp -d "$build_dir/wine-run.XXXXXX")
export TMPDIR=$run_dir/tmp
mkdir "$TMPDIR"
xvfb_pids=()

# Stops and removes what this run made, and only that: another run may be using the template
# or making it.
stop() {
    # Each prefix's own server (that prefix only), then our displays, by process id.
    local stopping=()
    for prefix in "$run_dir"/*/prefix; do
        if [ -d "$prefix" ]; then
            WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null &
            stopping+=($!)
        fi
    done
    for pid in "${stopping[@]}"; do
        wait "$pid" || true
    done
    for pid in "${xvfb_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$run_dir"
}
trap stop EXIT

# Waits up to $1 seconds for the command in the remaining arguments to succeed.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        if [ $SECONDS -ge $deadline ]; then
            return 1
        fi
        sleep 0.02
    done
}

# Runs a Wine program in the prefix $WINEPREFIX; its output is shown only if it fails.
run_wine() {
    local log=$run_dir/wine.$BASHPID.log
    timeout 300 "$wine" "$@" >>"$log" 2>&1 || {
        echo "error: wine $* failed in $WINEPREFIX:" >&2
        cat "$log" >&2
        return 1
    }
}

# A display of its own for desktop $1: Xvfb picks a free number and writes it to the file.
start_display() {
    mkdir -p "$run_dir/$1"
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$run_dir/$1/display" \
        2>"$run_dir/$1/xvfb.log" &
    xvfb_pids+=($!)
}

# Waits until the display of desktop $1 takes clients, and names it in the file.
await_display() {
    if ! wait_for 20 test -s "$run_dir/$1/display"; then
        echo "error: Xvfb did not start:" >&2
        cat "$run_dir/$1/xvfb.log" >&2
        exit 1
    fi
    echo ":$(head -n1 "$run_dir/$1/display")" >"$run_dir/$1/display"
}

# A prefix like the template in $1. The system's DLLs (system32, syswow64 with the 32-bit ones,
# and winsxs: 1.2 of its 1.3 GB) are hard links to the template's: Wine only reads them (only
# a prefix update rewrites them, and a new Wine makes a new template first). Everything else
# is copied.
copy_template() {
    local shared=(drive_c/windows/system32 drive_c/windows/syswow64 drive_c/windows/winsxs)
    mkdir "$1"
    tar -C "$template" "${shared[@]/#/--exclude=./}" -cf - . | tar -C "$1" -xf -
    for folder in "${shared[@]}"; do
        if [ -d "$template/$folder" ]; then
            cp -al "$template/$folder" "$1/$folder"
        fi
    done
}

# Desktop $1 (its resolution in pixels per inch): a copy of the template with its own server,
# its services started, so that the first test does not wait for them.
start_desktop() {
    exec 9>&- # the template's lock stays with this script, not with Wine's servers
    export WINEPREFIX=$run_dir/$1/prefix DISPLAY
    DISPLAY=$(cat "$run_dir/$1/display")
    copy_template "$WINEPREFIX"
    "$wineserver" -p
    run_wine wineboot
    if [ "$1" != 96 ]; then
        # Each program reads the resolution when it starts.
        run_wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f
    fi
    # Wine closes a desktop a second after its last program ends, and the next program waits
    # more than a second for a new one: this program, built with the tests, keeps it open.
    if [ -f "$desktop_keeper" ]; then
        "$wine" "$desktop_keeper" </dev/null >/dev/null 2>&1 &
    fi
}

started=$SECONDS
# The displays start side by side: each takes up to a second (its keyboard map is compiled).
for dpi in "${dpis[@]}"; do
    start_display "$dpi"
done
for dpi in "${dpis[@]}"; do
    await_display "$dpi"
done

# The template, made first if need be; the shared lock keeps another run from making it anew
# while this one copies it.
template=$("$(dirname "$0")/wine-template.sh" "$(dirname "$build_dir")")
exec 9>"$template.lock"
flock -s 9

pids=()
for dpi in "${dpis[@]}"; do
    start_desktop "$dpi" &
    pids+=($!)
done
for pid in "${pids[@]}"; do
    wait "$pid"
done
flock -u 9
exec 9>&-

export FILEDEMO_WINE_DESKTOPS=$run_dir
export WINEPREFIX=$run_dir/${dpis[0]}/prefix
DISPLAY=$(cat "$run_dir/${dpis[0]}/display")
export DISPLAY
echo "Wine desktops at ${resolutions} pixels per inch ready in $((SECONDS - started)) s" \
    "in $run_dir" >&2

status=0
"$@" || status=$?
exit $status
