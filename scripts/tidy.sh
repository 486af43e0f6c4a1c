#!/usr/bin/env bash
# Runs clang-tidy over the project's own sources that a build compiles (from its
# compile_commands.json), skipping generated files and third-party code.
# Usage: scripts/tidy.sh <build-dir>
set -euo pipefail

build=${1:?usage: tidy.sh <build-dir>}
root=$(cd "$(dirname "$0")/.." && pwd)

mapfile -t files < <(python3 - "$build/compile_commands.json" "$root" <<'PY'
import json, os, sys
commands, root = sys.argv[1], sys.argv[2]
seen = set()
for entry in json.load(open(commands)):
    path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    if path.startswith(root + "/") and "/build/" not in path[len(root):] and path not in seen:
        seen.add(path)
        print(path)
PY
)
echo "clang-tidy: ${#files[@]} files"
printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet
