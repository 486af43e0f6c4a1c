#!/usr/bin/env bash
# Runs a test command that may change the kernel's protections of shared folders
# (fs.protected_regular, fs.protected_symlinks, fs.protected_fifos), and puts the machine's
# values back however it ends: they are global, and other programs run meanwhile.
# Usage: with-kernel-settings.sh COMMAND [ARGUMENTS...]
set -uo pipefail

settings=(protected_regular protected_symlinks protected_fifos)
saved=()
for setting in "${settings[@]}"; do
    saved+=("$(cat "/proc/sys/fs/$setting")")
done
restore() {
    local i
    for i in "${!settings[@]}"; do
        if [ "$(cat "/proc/sys/fs/${settings[$i]}")" != "${saved[$i]}" ]; then
            echo "${saved[$i]}" >"/proc/sys/fs/${settings[$i]}" 2>/dev/null || true
        fi
    done
}
trap restore EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

if [ "$(id -u)" -ne 0 ]; then
    echo "not root: the test runs with the machine's settings:" \
        "$(for i in "${!settings[@]}"; do printf 'fs.%s=%s ' "${settings[$i]}" "${saved[$i]}"; done)"
fi
"$@"
