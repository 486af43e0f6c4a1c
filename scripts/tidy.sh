#!/usr/bin/env bash
# Runs clang-tidy over each source file of a compilation database whose path matches REGEX,
# JOBS at a time, and prints only what it finds: clang-tidy's own count of the warnings that
# its configuration leaves out (in system headers, in checks that are off) is no finding. Ends
# with exit code 1 if anything was found.
# Usage: scripts/tidy.sh BUILD_DIR JOBS REGEX   (make tidy: the tidy preset's build/tidy)
set -euo pipefail

build=${1:?usage: scripts/tidy.sh BUILD_DIR JOBS REGEX}
jobs=${2:?}
regex=${3:?}

mapfile -t files < <(/usr/bin/python3 -c '
import json, re, sys
entries = json.load(open(sys.argv[1] + "/compile_commands.json"))
for name in sorted({e["file"] for e in entries if re.search(sys.argv[2], e["file"])}):
    print(name)' "$build" "$regex")
if [ ${#files[@]} -eq 0 ]; then
    echo "error: no source file in $build/compile_commands.json matches $regex" >&2
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "clang-tidy: ${#files[@]} files, $jobs at a time; what it finds follows"

# One file: its findings are printed whole, under a lock, so that those of files checked at
# the same time do not mix; a file with findings leaves its name in the work folder.
check() {
    local file=$1 output status=0
    output=$(clang-tidy --quiet -p "$build" "$file" 2>&1) || status=$?
    output=$(grep -Ev '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' <<<"$output" || true)
    if [ "$status" -ne 0 ] || [ -n "$output" ]; then
        touch "$work/$(basename "$file").$$.found"
        flock "$work" printf '%s\n' "$output"
    fi
}
export -f check
export build work
printf '%s\0' "${files[@]}" | xargs -0 -n 1 -P "$jobs" bash -c 'check "$1"' check

found=$(find "$work" -name '*.found' | wc -l)
if [ "$found" -gt 0 ]; then
    echo "clang-tidy: findings in $found of ${#files[@]} files" >&2
    exit 1
fi
echo "clang-tidy: nothing found in ${#files[@]} files"
