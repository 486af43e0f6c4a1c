#!/usr/bin/env bash
# Under Wine, which shows a link of Linux's file system as a plain file: a save over such a link
# gives the table to the file it leads to, keeps the link, and moves nothing else: the file the
# link leads to in the same folder, in another folder, through a second link.
# Usage: save-over-a-linux-link.sh EMULATOR SAVE_PROGRAM   (files_killed_save.exe)
set -euo pipefail

emulator=${1:?usage: save-over-a-linux-link.sh EMULATOR SAVE_PROGRAM}
save=${2:?usage: save-over-a-linux-link.sh EMULATOR SAVE_PROGRAM}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The table that a save writes.
for ((i = 1; i <= 17; i++)); do printf '%d %d %d\r\n' $i $((i * i)) $((i * i * i)); done \
    >"$work/table"

# Wine's drive Z: is the root of Linux's file system.
windows_path() {
    printf 'Z:%s' "${1//\//\\}"
}

# check WHAT LINK TARGET: with LINK made beforehand, a save to LINK leaves it a link to TARGET,
# which holds the table; the folders hold what they held.
check() {
    local what=$1 link=$2 target=$3 before after
    printf 'old content\r\n' >"$target"
    before=$(cd "$work/case" && find . | sort)
    "$emulator" "$save" 0 "$(windows_path "$link")" || fail "$what: the save failed"
    [ -L "$link" ] || fail "$what: $(basename "$link") is no longer a link"
    [ "$(readlink -f "$link")" = "$(readlink -f "$target")" ] ||
        fail "$what: the link leads elsewhere"
    cmp -s "$target" "$work/table" || fail "$what: the file the link leads to holds" \
        "$(od -c "$target" | head -3)"
    after=$(cd "$work/case" && find . | sort)
    [ "$before" = "$after" ] || fail "$what: the folders changed:" $'\n'"$before"$'\n'"to"$'\n'"$after"
    rm -rf "$work/case"
}

mkdir -p "$work/case"
ln -s target.txt "$work/case/table.txt"
check "a link to a file beside it" "$work/case/table.txt" "$work/case/target.txt"

mkdir -p "$work/case/a" "$work/case/b"
ln -s "$work/case/b/target.txt" "$work/case/a/table.txt"
check "a link to a file in another folder" "$work/case/a/table.txt" "$work/case/b/target.txt"

mkdir -p "$work/case"
ln -s hop.txt "$work/case/table.txt"
ln -s target.txt "$work/case/hop.txt"
check "a link to a link" "$work/case/table.txt" "$work/case/target.txt"

if ((failures > 0)); then
    exit 1
fi
echo "a save over each link gave the table to the file it leads to"
