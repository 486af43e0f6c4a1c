#!/usr/bin/env bash
# Starts the program, or says in one line why it cannot: it needs a graphical display. It
# starts in the user's home folder, as from a desktop's menu, so that its file dialogs open
# there and not in the checkout.
# Usage: scripts/run.sh PROGRAM [ARGUMENT...]   (make run: scripts/run.sh build/package/src/filedemo)
#        scripts/run.sh --check-display         only the check for a display
set -euo pipefail

usage='usage: scripts/run.sh PROGRAM [ARGUMENT...] | --check-display'
program=${1:?$usage}
shift

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo 'filedemo needs a graphical display: run "make run" from a desktop session, or start a virtual one: Xvfb :99 & DISPLAY=:99 make run' >&2
    exit 1
fi
[ "$program" != --check-display ] || exit 0
if [ ! -x "$program" ]; then
    echo "error: $program is not built yet: \"make run\" builds it and starts it" >&2
    exit 1
fi
program=$(realpath "$program")
cd "${HOME:?}"
exec "$program" "$@"
