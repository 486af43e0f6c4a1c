#!/usr/bin/env bash
# Starts the program, or says in one line why it cannot: it needs a graphical display.
# Usage: scripts/run.sh PROGRAM [ARGUMENT...]   (make run: scripts/run.sh build/package/src/filedemo)
set -euo pipefail

program=${1:?usage: scripts/run.sh PROGRAM [ARGUMENT...]}
shift

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo 'filedemo needs a graphical display: run "make run" from a desktop session, or start a virtual one: Xvfb :99 & DISPLAY=:99 make run' >&2
    exit 1
fi
if [ ! -x "$program" ]; then
    echo "error: $program is not built yet: \"make run\" builds it and starts it" >&2
    exit 1
fi
exec "$program" "$@"
