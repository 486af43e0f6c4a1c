#!/usr/bin/env bash
# Makes the template prefix of the Windows test runs in FOLDER (the folder of the build
# folders), unless it is there and up to date, and prints its path. Every run's prefixes are
# copies of it (scripts/with-wine.sh): a prefix that wineboot set up, with the settings that
# every desktop shares, in which no program runs after it is made. It is made again when Wine
# or the way it is made changes. Making it takes seconds, mostly waiting on Wine: `make test`
# makes it while the Windows programs build.
# Usage: scripts/wine-template.sh FOLDER
set -euo pipefail

# Wine's programs start without address space randomisation, as in scripts/with-wine.sh (which
# says why).
if (((0x$(cat /proc/self/personality) & 0x40000) == 0)); then # ADDR_NO_RANDOMIZE
    exec setarch --addr-no-randomize "$0" "$@"
fi

if [ $# -ne 1 ]; then
    echo "usage: $0 FOLDER" >&2
    exit 2
fi
folder=$(mkdir -p "$1" && cd "$1" && pwd)
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
export WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
unset WINEPREFIX

# The build folders side by side (build/win32, build/win64) share one template: the same Wine
# makes the same prefix. Where Wine's 32-bit loader cannot run (outside scripts/with-wine32.sh
# on a kernel without 32-bit code), the prefix lacks its 32-bit half: such a one is kept apart.
if /usr/lib/wine/wine --version >/dev/null 2>&1; then
    template=$folder/wine-template
else
    template=$folder/wine-template-64-bit-only
fi

# Makes the template as $template.new, with Wine's server sockets and its display in $work, and
# then puts it in place with the stamp $1.
make_template() {
    rm -rf "$template" "$template.new"
    mkdir -p "$template.new"
    mkfifo "$work/displayfd"
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/displayfd" \
        2>"$work/xvfb.log" &
    xvfb_pid=$!
    local number
    if ! read -r -t 20 number <"$work/displayfd" || [ -z "$number" ]; then
        echo "error: Xvfb did not start: $(cat "$work/xvfb.log")" >&2
        return 1
    fi
    (
        export WINEPREFIX=$template.new DISPLAY=:$number TMPDIR=$work
        "$wineserver" -p
        # No Mono or Gecko: nothing here uses .NET or HTML, and their installers would ask.
        WINEDLLOVERRIDES="$WINEDLLOVERRIDES;mscoree,mshtml=" run_wine wineboot -i
        # Wine draws the windows' frames itself (no window manager), so windows close at once.
        run_wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f
        # The caption buttons' symbols come from the Marlett font.
        cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null ||
            true
        "$wineserver" -k
        "$wineserver" -w
    )
    echo "$1" >"$template.new/.filedemo-template"
    mv "$template.new" "$template"
}

# Runs a Wine program in the prefix $WINEPREFIX; its output is shown only if it fails.
run_wine() {
    local log=$work/wine.log
    timeout 300 "$wine" "$@" >>"$log" 2>&1 || {
        echo "error: wine $* failed in $WINEPREFIX:" >&2
        cat "$log" >&2
        return 1
    }
}

stamp="$("$wine" --version) $(declare -f make_template run_wine | sha256sum)"
# One run at a time makes the template, while no other copies it (scripts/with-wine.sh holds
# the lock shared while it copies).
exec 9>"$template.lock"
flock 9
if [ "$(cat "$template/.filedemo-template" 2>/dev/null)" != "$stamp" ]; then
    started=$SECONDS
    work=$(mktemp -d "$folder/wine-template.XXXXXX")
    xvfb_pid=""
    stop() {
        if [ -d "$template.new" ]; then
            WINEPREFIX=$template.new "$wineserver" -k 2>/dev/null || true
        fi
        if [ -n "$xvfb_pid" ]; then
            kill "$xvfb_pid" 2>/dev/null || true
            wait "$xvfb_pid" 2>/dev/null || true
        fi
        rm -rf "$work" "$template.new"
    }
    trap stop EXIT
    make_template "$stamp"
    echo "Wine template prefix made in $((SECONDS - started)) s: $template" >&2
fi
echo "$template"
