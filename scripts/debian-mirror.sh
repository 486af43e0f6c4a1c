#!/usr/bin/env bash
# Prints the first Debian mirror of this machine's apt sources that serves its release's own
# suite (one-line sources.list or deb822 *.sources style), or nothing if none does.
# Usage: scripts/debian-mirror.sh
set -euo pipefail

. /etc/os-release
: "${VERSION_CODENAME:?no release code name in /etc/os-release}"

mirror() {
    local lists=() stanzas=()
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] && lists+=("$file")
    done
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] && stanzas+=("$file")
    done
    {
        if [ ${#lists[@]} -gt 0 ]; then
            awk -v suite="$VERSION_CODENAME" '$1 == "deb" {
                i = 2
                if ($i ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
                if ($(i + 1) == suite) print $i
            }' "${lists[@]}"
        fi
        if [ ${#stanzas[@]} -gt 0 ]; then
            awk -v suite="$VERSION_CODENAME" 'BEGIN { RS = "" } {
                uris = ""; suites = ""; types = ""; enabled = "yes"
                n = split($0, lines, "\n")
                for (j = 1; j <= n; j++) {
                    line = lines[j]
                    if (line ~ /^URIs:/) { sub(/^URIs:[ \t]*/, "", line); uris = line }
                    else if (line ~ /^Suites:/) { sub(/^Suites:/, "", line); suites = line " " }
                    else if (line ~ /^Types:/) { types = line " " }
                    else if (line ~ /^Enabled:/) { enabled = tolower(line) }
                }
                if (types ~ / deb / && enabled !~ /no/ && suites ~ "[ \t]" suite " ") {
                    split(uris, first, " ")
                    print first[1]
                }
            }' "${stanzas[@]}"
        fi
    } | head -n1
}

mirror
