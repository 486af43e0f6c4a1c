#!/usr/bin/env bash
# Every command that a test script requires (require_tools) is known to scripts/install-deps.sh,
# which names its package and group; each group's commands come from that group's packages;
# and each command of the installed groups given is there.
# Usage: install-deps-tools.sh SOURCE_DIR GROUP...
set -euo pipefail

source_dir=${1:?usage: install-deps-tools.sh SOURCE_DIR GROUP...}
shift
[ $# -gt 0 ] || { echo "usage: install-deps-tools.sh SOURCE_DIR GROUP..." >&2; exit 2; }
deps=$source_dir/scripts/install-deps.sh
status=0

# The commands named on the require_tools lines of the test scripts.
mapfile -t required < <(git -C "$source_dir" grep -h -E '^\s*require_tools ' -- 'tests/*.sh' |
    sed 's/^\s*require_tools //' | tr ' ' '\n' | sed '/^$/d' | sort -u)
[ ${#required[@]} -gt 0 ] || { echo "error: found no require_tools line in tests/" >&2; exit 1; }
for tool in "${required[@]}"; do
    if ! "$deps" --package-of "$tool" >/dev/null; then
        echo "error: a test requires $tool, which no package group of scripts/install-deps.sh" \
            "brings" >&2
        status=1
    fi
done

"$deps" --check "$@" || status=1
[ "$status" -eq 0 ] && echo "${#required[@]} commands that tests require, each in a group;" \
    "every command of the groups $* is there"
exit $status
