#!/usr/bin/env bash
# Takes the picture of the Windows build's window after one Open, as the X display shows it
# (Wine draws the frame itself), into a PNG. Runs inside scripts/with-wine.sh.
# Usage: windows-screenshot.sh <win64 build dir> <output.png>
set -euo pipefail
build_dir=$(cd "$1" && pwd)
output=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
windows_path() { echo "Z:${1//\//\\}"; }

"$(dirname "$0")/wine-emulator.sh" "$build_dir/tools/windows-screenshot/filedemo_screenshot.exe" \
    "$(windows_path "$work/frame.txt")" "$(windows_path "$work/taken")" &
shower=$!
deadline=$((SECONDS + 60))
until [ -s "$work/frame.txt" ]; do
    if [ $SECONDS -ge $deadline ] || ! kill -0 "$shower" 2>/dev/null; then
        echo "error: the window was not shown" >&2
        exit 1
    fi
    sleep 0.05
done
read -r left top width height <"$work/frame.txt"
import -window root -crop "${width}x${height}+${left}+${top}" +repage "$output"
touch "$work/taken"
wait "$shower"
echo "wrote $output (${width}x${height})"
