#!/usr/bin/env bash
# Builds the packages a second time and checks that they are the same bytes as those in dist/
# (made by `make package`, which runs first). The second build starts from scratch, from a
# copy of the sources in another folder (so every file has another time), in other build
# folders, later, in another time zone and with another umask for compiling. Prints the
# checksums and sizes. It takes as long as the first build: several minutes on two cores.
# Usage: scripts/check-reproducible.sh
set -euo pipefail
cd "$(dirname "$0")/.."
first=$PWD

second=$first/build/reproducible/a/deeper/second-build
rm -rf "$first/build/reproducible"
mkdir -p "$second/sources" "$second/dist"
git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$second/sources"
# The copy is no git checkout: it gets the date of the first build's last commit, and whether
# that is a release (cmake/Release.cmake).
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
FILEDEMO_RELEASE=$(sed -n 's/^FILEDEMO_RELEASE:INTERNAL=//p' build/package/CMakeCache.txt)
export SOURCE_DATE_EPOCH FILEDEMO_RELEASE

build() { # PRESET TARGET...
    (
        cd "$second/sources"
        cmake --preset "$1" -B "$second/$1" -DFILEDEMO_DIST_DIR="$second/dist" \
            -DFILEDEMO_FORMCONV="$first/build/formconv/tools/formconv/formconv" >"$second/$1.log"
        cmake --build "$second/$1" -j "$(nproc)" --target "${@:2}" >>"$second/$1.log"
    )
}
(
    umask 027
    export TZ=Pacific/Kiritimati
    build package all
    build package deb
    build win32 zip msi
    build win64 zip msi
)

status=0
for file in "$second"/dist/*; do
    name=$(basename "$file")
    one=$(sha256sum <"dist/$name" | cut -d' ' -f1)
    two=$(sha256sum <"$file" | cut -d' ' -f1)
    printf '%s  %9d bytes  %s\n  first  %s\n  second %s\n' "$name" "$(stat -c %s "$file")" \
        "$([ "$one" = "$two" ] && echo same || echo DIFFERENT)" "$one" "$two"
    [ "$one" = "$two" ] || status=1
done
if [ "$(find "$second/dist" -type f | wc -l)" -ne 5 ]; then
    echo "error: expected 5 packages" >&2
    status=1
fi
if [ "$status" -ne 0 ]; then
    echo "error: the packages differ between the two builds (diffoscope shows how;" \
        "the second build is in $second)" >&2
    exit 1
fi
rm -rf "$first/build/reproducible"
echo "reproducible: the second build gave the same packages"
