#!/usr/bin/env bash
# Runs a test command with a home folder and a temporary folder of its own, and fails if the
# command left anything behind: in those two, or in the user's own home. Its exit status is the
# command's, or 1 if that succeeded but left something.
#
# The command sees HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME and XDG_STATE_HOME in
# FOLDER/test-home (FOLDER: a build folder), and TMPDIR, a fresh folder in /tmp (short: the
# paths of sockets made in it may not be longer than 107 bytes), both empty at the start;
# afterwards both must be empty again, and the temporary one is removed. In the user's own
# home, where a program that ignores HOME would put what the tests could make, new files that
# name this program (in their names or in what they hold) count. The rest of it is the user's
# and other programs' business, and may change meanwhile.
# Usage: scripts/with-test-home.sh FOLDER COMMAND [ARGUMENTS...]
set -euo pipefail

if [ $# -lt 2 ]; then
    echo "usage: $0 FOLDER COMMAND [ARGUMENTS...]" >&2
    exit 2
fi
folder=$(mkdir -p "$1" && cd "$1" && pwd)
shift
home=$folder/test-home
rm -rf "$home"
mkdir "$home"
tmp=$(mktemp -d "${TMPDIR:-/tmp}/filedemo-tests.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
chmod 755 "$tmp" # other users enter it, as they enter /tmp: tests work as another user there

own_home=$HOME
# The user's own home where a program keeps what it makes: names directly in the home and in
# its folders of settings, caches and data, and every file of the desktop's menus, icons and
# file types (where Wine puts the menu entries of the programs installed in a prefix).
own_files() {
    local share=$own_home/.local/share
    { # (those that do not exist are left out)
        find "$own_home" "$own_home/.config" "$own_home/.cache" "$share" -mindepth 1 -maxdepth 1 ||
            true
        find "$share/applications" "$share/icons" "$share/mime" "$share/desktop-directories" \
            "$own_home/.config/menus" -mindepth 1 || true
    } 2>/dev/null | LC_ALL=C sort -u
}
before=$(own_files)

status=0
HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
    XDG_CACHE_HOME=$home/.cache XDG_STATE_HOME=$home/.local/state TMPDIR=$tmp \
    "$@" || status=$?

left=$(find "$home" "$tmp" -mindepth 1 | LC_ALL=C sort)
mine=()
while IFS= read -r file; do
    if [[ ${file,,} == *filedemo* ]] || { [ -f "$file" ] && grep -qis filedemo "$file"; }; then
        mine+=("$file")
    fi
done < <(LC_ALL=C comm -13 <(echo "$before") <(own_files))
if [ -n "$left" ] || [ ${#mine[@]} -gt 0 ]; then
    echo "error: the tests left files behind:" >&2
    if [ -n "$left" ]; then
        echo "  in the test run's home or temporary folder (a user's would have kept them):" >&2
        sed 's/^/    /' <<<"$left" >&2
    fi
    if [ ${#mine[@]} -gt 0 ]; then
        echo "  in your own home folder (remove them yourself):" >&2
        printf '    %s\n' "${mine[@]}" >&2
    fi
    [ "$status" -ne 0 ] || status=1
fi
exit "$status"
