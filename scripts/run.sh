#!/usr/bin/env bash
# Starts the program, or says in one line why it cannot: it needs a graphical display.
# Usage: scripts/run.sh PROGRAM [ARGUMENT...]   (make run: scripts/run.sh build/dev/src/filedemo)
set -euo pipefail

program=${1:?usage: scripts/run.sh PROGRAM [ARGUMENT...]}
shift

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo 'filedemo needs a graphical display: run "make run" from a desktop session, or start a virtual one: Xvfb :99 & DISPLAY=:99 make run' >&2
    exit 1
fi
if [ ! -x "$program" ]; then
    echo "error: $program is not built yet: run \"make build\" first" >&2
    exit 1
fi
# The dev build runs under the sanitizers; at exit, memory that system libraries keep for the
# process's life is no leak worth a report when the program is merely used.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
exec "$program" "$@"
