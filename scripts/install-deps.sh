#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, only those missing.
# Idempotent: a machine that has everything is left alone and apt-get is not called.
set -euo pipefail

packages=(
    # build
    cmake make g++ pkg-config ninja-build libutfcpp-dev
    # tests, benchmarks, fuzzing and static checks
    libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev clang-format clang-tidy
    # Linux back end, its tests under a virtual display, and the screenshots; Qt's own
    # translations, and the C library's locale tools to make a German locale for their test
    qt6-base-dev libx11-dev xvfb xauth xdotool imagemagick qt6-translations-l10n locales
    # Windows back end: cross compilers (the -win32 ones, without a threading runtime), and
    # Wine to run both builds (wine32 is the 32-bit loader, an i386 package)
    g++-mingw-w64-i686-win32 g++-mingw-w64-x86-64-win32 binutils-mingw-w64-i686
    binutils-mingw-w64-x86-64
    wine64 wine32:i386 fonts-wine python3
    # packages: the Debian package's tools and validators, the Wayland and screen reader tests
    dpkg-dev file lintian desktop-file-utils appstream weston qt6-wayland
    at-spi2-core python3-pyatspi dbus x11-utils
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null | grep -qx installed; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null; then sudo=(sudo); else
        echo "error: these packages are missing and installing them needs root: ${missing[*]}" >&2
        exit 1
    fi
else
    sudo=()
fi
export DEBIAN_FRONTEND=noninteractive
# i386 packages come once the architecture is added (the update below then lists them).
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${sudo[@]}" dpkg --add-architecture i386
fi
if ! "${sudo[@]}" apt-get update -qq || ! "${sudo[@]}" apt-get install -y -qq "${missing[@]}"; then
    echo "error: apt-get could not install: ${missing[*]}" >&2
    exit 1
fi
