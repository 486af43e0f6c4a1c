#!/usr/bin/env bash
# Builds the packages a second time, from scratch, in other build folders, at another time,
# with another time zone and umask, and checks that they are the same bytes as those in dist/
# (made by `make package`, which runs first). Prints the checksums and sizes of both builds.
# The second build takes as long as the first: a few minutes on two cores.
# Usage: scripts/check-reproducible.sh
set -euo pipefail
cd "$(dirname "$0")/.."

second=$PWD/build/reproducible/a/deeper/second-build
rm -rf build/reproducible
mkdir -p "$second/dist"

build() { # PRESET TARGET
    cmake --preset "$1" -B "$second/$1" -DFILEDEMO_DIST_DIR="$second/dist" >"$second/$1.log"
    cmake --build "$second/$1" -j "$(nproc)" --target "$2" >>"$second/$1.log"
}
(
    umask 027
    export TZ=Pacific/Kiritimati
    build package all
    build package deb
    build win32 zip
    build win64 zip
)

status=0
for file in "$second"/dist/*; do
    name=$(basename "$file")
    first=$(sha256sum <"dist/$name" | cut -d' ' -f1)
    again=$(sha256sum <"$file" | cut -d' ' -f1)
    printf '%s  %9d bytes  %s\n  first  %s\n  second %s\n' "$name" "$(stat -c %s "$file")" \
        "$([ "$first" = "$again" ] && echo same || echo DIFFERENT)" "$first" "$again"
    [ "$first" = "$again" ] || status=1
done
[ "$(find "$second/dist" -type f | wc -l)" -eq 3 ] || { echo "error: expected 3 packages"; status=1; }
if [ "$status" -ne 0 ]; then
    echo "error: the packages differ between the two builds (diffoscope shows how)" >&2
    exit 1
fi
rm -rf build/reproducible
echo "reproducible: the second build gave the same packages"
