#!/usr/bin/env bash
# Fetches qemu-i386 10 (user-mode emulation of 32-bit x86) from Debian's backports suite of this
# release, for a kernel that cannot run 32-bit code itself: scripts/with-wine.sh then runs the
# 32-bit Wine loader under it. Debian 12's own qemu (7.2) cannot run Wine: it ignores
# MAP_FIXED_NOREPLACE, and one of Wine's reservations lands on the shared user data.
#
# Nothing is installed: a private apt configuration whose one source is the machine's own
# Debian mirror (read from its apt sources) with the backports suite downloads the package,
# and its qemu-i386, a static program, is kept in build/qemu/ (outside the build folder nothing
# changes). Prints the program's path.
# Usage: scripts/fetch-qemu-i386.sh
set -euo pipefail

cache=$(cd "$(dirname "$0")/.." && pwd)/build/qemu
qemu=$cache/qemu-i386
required_major=10

# Whether the program is there and new enough.
usable() {
    local version
    version=$("$qemu" --version 2>/dev/null | sed -n 's/^qemu-i386 version \([0-9]*\)\..*/\1/p')
    [ -n "$version" ] && [ "$version" -ge "$required_major" ]
}

if usable; then
    echo "$qemu"
    exit 0
fi

. /etc/os-release
suite=${VERSION_CODENAME:?no release code name in /etc/os-release}-backports

uri=$("$(dirname "$0")/debian-mirror.sh")
if [ -z "$uri" ]; then
    echo "error: no apt source of this machine serves Debian $VERSION_CODENAME" >&2
    exit 1
fi

mkdir -p "$cache"
work=$(mktemp -d "$cache/fetch.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lists/partial" "$work/cache/archives/partial"
echo "deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri $suite main" \
    >"$work/sources.list"
apt_options=(
    -o "Dir::Etc::sourcelist=$work/sources.list" -o Dir::Etc::sourceparts=-
    -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work/cache"
    -o APT::Sandbox::User="$(id -un)" -qq
)
echo "Fetching qemu-i386 from Debian's $suite suite (for the 32-bit Windows tests)" >&2
apt-get "${apt_options[@]}" update
(cd "$work" && apt-get "${apt_options[@]}" download "qemu-user/$suite")
dpkg-deb -x "$work"/qemu-user_*.deb "$work/package"

install -m 755 "$work/package/usr/bin/qemu-i386" "$qemu.new"
mv "$qemu.new" "$qemu"
if ! usable; then
    echo "error: $qemu is not qemu-i386 $required_major or later:" \
         "$("$qemu" --version 2>&1 | head -n1)" >&2
    exit 1
fi
echo "$qemu"
