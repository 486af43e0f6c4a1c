#!/usr/bin/env bash
# Installs the Debian packages that a make target needs, only those missing, without the
# packages that they merely recommend. Idempotent: a machine that has everything is left alone
# and apt-get is not called.
#
# Usage: scripts/install-deps.sh GROUP...
#   run       building the program as the Debian package has it, and starting it (make run)
#   tests     the Linux tests: the dev build with its test programs, virtual displays
#   deb       making the Debian package (make deb), beyond what building the program needs
#   windows   the Windows programs: cross compilers, Wine to run them, their installers
#   packages  checking the Debian package and the Windows installers (make test-package)
#   fuzz, tidy, bench, format   the tools of those targets
# The Makefile names the groups of each target; `make test` takes them all but the tools'.
set -euo pipefail

group_run=(
    # the compiler and build tools; the program's libraries
    cmake make g++ pkg-config ninja-build libutfcpp-dev qt6-base-dev libglib2.0-dev
    # configuring the package build: Debian's build flags, the icons (drawn, and rendered from
    # their vector drawing), the package tests
    dpkg-dev imagemagick librsvg2-bin python3 libx11-dev
)
group_tests=(
    libgtest-dev libgmock-dev
    # virtual displays and the tools that drive and read them
    xvfb xauth xdotool
    # watching a save's system calls
    strace
    # the FUSE drivers of the file systems that saves are tested on, and their mkfs tools
    fuse2fs fusefat dosfstools exfat-fuse exfatprogs ntfs-3g
    # Qt's own translations, and the C library's locale tools to make a German locale for them
    qt6-translations-l10n locales
    # the desktops' own file dialogs that Qt shows: GTK's, and the XDG desktop portal's with its
    # GTK backend; and the accessibility bus and its Python client, which read them
    qt6-gtk-platformtheme qt6-xdgdesktopportal-platformtheme xdg-desktop-portal
    xdg-desktop-portal-gtk at-spi2-core python3-pyatspi dbus
    # the sessions that those dialogs are tried in: an Xfce-like one with its window manager
    # (and the tool that reads its stacking), a GNOME-like Wayland one
    xfwm4 x11-utils weston qt6-wayland
)
group_windows=(
    # cross compilers: the -win32 ones, without a threading runtime that needs Windows Vista
    g++-mingw-w64-i686-win32 g++-mingw-w64-x86-64-win32 binutils-mingw-w64-i686
    binutils-mingw-w64-x86-64
    # Wine runs both builds; wine32 is its 32-bit loader, an i386 package
    wine64 wine32:i386 fonts-wine
    # their installers (.msi), which their tests install under Wine, and a reader for them
    wixl msitools
    # signing the programs and installers (make package, given a certificate), and the
    # throwaway certificate that the test of signing makes
    osslsigncode openssl
)
group_deb=(
    # CPack reads the program's dependencies with file and dpkg-shlibdeps (dpkg-dev, in run)
    file
)
group_packages=(
    # the Debian package's checker and validators
    lintian desktop-file-utils appstream
    # the unpacked program on Wayland, and its window class read as a desktop would (with the
    # accessibility bus of the tests group)
    weston qt6-wayland x11-utils
)
group_fuzz=(clang libclang-rt-14-dev)
group_tidy=(clang-tidy libgtest-dev libgmock-dev)
group_bench=(libbenchmark-dev xvfb xdotool qt6-gtk-platformtheme)
group_format=(clang-format)

if [ $# -eq 0 ]; then
    echo "usage: $0 GROUP... (run, tests, deb, windows, packages, fuzz, tidy, bench, format)" >&2
    exit 2
fi
packages=()
for group in "$@"; do
    list="group_$group[@]"
    if ! declare -p "group_$group" >/dev/null 2>&1; then
        echo "error: no package group \"$group\"" >&2
        exit 2
    fi
    packages+=("${!list}")
done

# One look at dpkg's database for all of them: each make target asks again. dpkg names a
# package of the machine's own architecture with it where several architectures may be
# installed side by side (libx11-dev:amd64), one of another always (wine32:i386).
native=$(dpkg --print-architecture)
installed=$(dpkg-query -W -f='${db:Status-Status} ${binary:Package}\n' "${packages[@]}" \
    2>/dev/null | sed -n 's/^installed //p' || true)
missing=()
for p in "${packages[@]}"; do
    if ! grep -qxF -e "$p" -e "$p:$native" <<<"$installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)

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
if printf '%s\n' "${missing[@]}" | grep -q ':i386$' &&
    ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${sudo[@]}" dpkg --add-architecture i386
fi
# Another apt-get (an unattended upgrade, another checkout's set-up) is waited for.
apt=("${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600)
if ! "${apt[@]}" update -qq || ! "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"; then
    echo "error: apt-get could not install: ${missing[*]}" >&2
    exit 1
fi
