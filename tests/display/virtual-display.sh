# Sourced by scripts that need an X display of their own: starts Xvfb on a free display
# number (Xvfb picks it and reports it on -displayfd) and stops it by its process id. The
# display has no desktop: the variables that would name the caller's are unset, so Qt shows
# its own look and file dialogs, not those of the developer's desktop.
#   start_virtual_display WORK_DIR [SIZE]   exports DISPLAY; sets VIRTUAL_DISPLAY_PID; the screen
#                                           is 800x600 unless SIZE is given (1280x1024)
#   stop_virtual_display             safe to call when nothing was started

VIRTUAL_DISPLAY_PID=""

start_virtual_display() {
    local work=$1 size=${2:-800x600} number=""
    mkfifo "$work/displayfd"
    # -noreset: when its first client leaves, the server would reset, and refuse the next.
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$work/displayfd" \
        >"$work/xvfb.log" 2>&1 &
    VIRTUAL_DISPLAY_PID=$!
    # The number arrives once Xvfb accepts clients; end of file if it failed to start.
    if ! read -r -t 30 number <"$work/displayfd" || [ -z "$number" ]; then
        echo "error: Xvfb did not start: $(cat "$work/xvfb.log")" >&2
        return 1
    fi
    export DISPLAY=":$number"
    unset WAYLAND_DISPLAY XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP DESKTOP_SESSION \
        GNOME_DESKTOP_SESSION_ID KDE_FULL_SESSION QT_QPA_PLATFORMTHEME
}

stop_virtual_display() {
    if [ -n "$VIRTUAL_DISPLAY_PID" ]; then
        kill "$VIRTUAL_DISPLAY_PID" 2>/dev/null || true
        wait "$VIRTUAL_DISPLAY_PID" 2>/dev/null || true
        VIRTUAL_DISPLAY_PID=""
    fi
}
