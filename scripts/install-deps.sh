#!/usr/bin/env bash
# Installs the Debian packages that a make target needs, only those missing, without the
# packages that they merely recommend. Idempotent: a machine that has everything is left alone
# and apt-get is not called. It prints one line for each group that it installs packages of;
# apt-get's and dpkg's output goes to build/apt-get.log. Where another apt-get or dpkg runs (an
# unattended upgrade, a software centre, another checkout's set-up), it says which of apt's
# locks that one holds and waits for it, up to ten minutes.
#
# Usage: scripts/install-deps.sh GROUP...
#   run       building the program as the Debian package has it, and starting it (make run)
#   tests     the Linux tests: the dev build with its test programs, virtual displays
#   deb       making the Debian package (make deb), beyond what building the program needs
#   windows   the Windows programs: cross compilers, Wine to run them, their installers
#   packages  checking the Debian package and the Windows installers (make test-package)
#   fuzz, tidy, bench, format   the tools of those targets
#   fresh     making a fresh Debian system to run the README's commands in (make
#             check-fresh-machine)
# The Makefile names the groups of each target; `make test` takes them all but the tools'.
#        scripts/install-deps.sh --check GROUP...   checks that each command that the groups'
#                                                   packages bring for the tests and targets is
#                                                   there, and that every group's commands come
#                                                   from its own packages (exit 1 names what
#                                                   is not so)
#        scripts/install-deps.sh --package-of COMMAND   says which package and group bring it
set -euo pipefail

group_run=(
    # the compiler and build tools; the program's libraries
    cmake make g++ pkg-config ninja-build libutfcpp-dev qt6-base-dev libglib2.0-dev
    # configuring the package build: Debian's build flags, the icons (drawn, and rendered from
    # their vector drawing), the package tests
    dpkg-dev imagemagick librsvg2-bin python3 libx11-dev
    # the keyboard library's headers, which Qt's GUI module looks for at every configure
    libxkbcommon-dev
)
group_tests=(
    libgtest-dev libgmock-dev
    # virtual displays and the tools that drive and read them
    xvfb xauth xdotool
    # watching a save's system calls; finding a program's processes
    strace procps
    # the FUSE drivers of the file systems that saves are tested on, and their mkfs tools
    fuse2fs fusefat dosfstools exfat-fuse exfatprogs ntfs-3g
    # Qt's own translations, and the C library's locale tools to make a German locale for them
    qt6-translations-l10n locales
    # the desktops' own file dialogs that Qt shows: GTK's, and the XDG desktop portal's with its
    # GTK backend; and the accessibility bus and its Python client, which read them, and the
    # session bus with its command-line client
    qt6-gtk-platformtheme qt6-xdgdesktopportal-platformtheme xdg-desktop-portal
    xdg-desktop-portal-gtk at-spi2-core python3-pyatspi dbus libglib2.0-bin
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
# llvm-14 brings the symbolizer, with which the sanitizers name the functions of a finding.
group_fuzz=(clang libclang-rt-14-dev llvm-14)
group_tidy=(clang-tidy libgtest-dev libgmock-dev)
group_bench=(libbenchmark-dev xvfb xdotool qt6-gtk-platformtheme)
group_format=(clang-format)
group_fresh=(debootstrap xvfb)

# The commands that the tests, scripts and targets run, each as COMMAND=PACKAGE, by group (a
# COMMAND with a slash is a path).
tools_run=(cmake=cmake make=make ninja=ninja-build 'g++=g++' 'readelf=g++' pkg-config=pkg-config
    dpkg-buildflags=dpkg-dev dpkg-shlibdeps=dpkg-dev convert=imagemagick compare=imagemagick
    identify=imagemagick import=imagemagick rsvg-convert=librsvg2-bin python3=python3)
tools_tests=(Xvfb=xvfb xauth=xauth xdotool=xdotool strace=strace pgrep=procps
    dbus-run-session=dbus gdbus=libglib2.0-bin /usr/libexec/at-spi-bus-launcher=at-spi2-core
    fuse2fs=fuse2fs fusefat=fusefat mkfs.vfat=dosfstools mkfs.exfat=exfatprogs
    mount.exfat-fuse=exfat-fuse mkntfs=ntfs-3g ntfs-3g=ntfs-3g)
tools_windows=(i686-w64-mingw32-g++-win32=g++-mingw-w64-i686-win32
    x86_64-w64-mingw32-g++-win32=g++-mingw-w64-x86-64-win32 /usr/lib/wine/wine64=wine64
    /usr/lib/wine/wine=wine32:i386 wixl=wixl msiinfo=msitools msiextract=msitools
    msibuild=msitools osslsigncode=osslsigncode openssl=openssl)
tools_deb=(file=file)
tools_packages=(lintian=lintian desktop-file-validate=desktop-file-utils
    appstreamcli=appstream weston=weston xprop=x11-utils)
tools_fuzz=('clang++=clang' llvm-symbolizer-14=llvm-14)
tools_tidy=(clang-tidy=clang-tidy)
tools_bench=(Xvfb=xvfb xdotool=xdotool)
tools_format=(clang-format=clang-format)
tools_fresh=(debootstrap=debootstrap Xvfb=xvfb)
groups=(run tests deb windows packages fuzz tidy bench format fresh)

source_dir=$(cd "$(dirname "$0")/.." && pwd)

usage() {
    echo "usage: $0 GROUP... | --check GROUP... | --package-of COMMAND (groups: ${groups[*]})" >&2
    exit 2
}

# A group's commands, as "COMMAND PACKAGE" lines.
tools_of() {
    local list="tools_${1}[@]"
    printf '%s\n' "${!list}" | tr '=' ' '
}

# Whether a group installs a package.
in_group() {
    local list="group_${1}[@]" package
    for package in "${!list}"; do
        [ "$package" != "$2" ] || return 0
    done
    return 1
}

case ${1:-} in
--package-of)
    [ $# -eq 2 ] || usage
    for group in "${groups[@]}"; do
        package=$(tools_of "$group" | awk -v tool="$2" '$1 == tool && !found++ { print $2 }')
        if [ -n "$package" ]; then
            echo "the package $package brings it: scripts/install-deps.sh $group installs it"
            exit 0
        fi
    done
    echo "no package of scripts/install-deps.sh brings it"
    exit 1
    ;;
--check)
    shift
    [ $# -gt 0 ] || usage
    status=0
    # Each group's commands come from its own packages.
    for group in "${groups[@]}"; do
        while read -r tool package; do
            if ! in_group "$group" "$package"; then
                echo "error: $tool of the group $group comes with $package, which the group" \
                    "does not install" >&2
                status=1
            fi
        done < <(tools_of "$group")
    done
    for group in "$@"; do
        declare -p "group_$group" >/dev/null 2>&1 || usage
        while read -r tool package; do
            if ! command -v "$tool" >/dev/null || [[ $tool == */* && ! -x $tool ]]; then
                echo "error: $tool is missing, which the package $package of the group $group brings" >&2
                status=1
            fi
        done < <(tools_of "$group")
    done
    exit $status
    ;;
esac

[ $# -gt 0 ] || usage
for group in "$@"; do
    if ! declare -p "group_$group" >/dev/null 2>&1; then
        echo "error: no package group \"$group\"" >&2
        usage
    fi
done

# One look at dpkg's database for all of them: each make target asks again. dpkg names a
# package of the machine's own architecture with it where several architectures may be
# installed side by side (libx11-dev:amd64), one of another always (wine32:i386).
native=$(dpkg --print-architecture)
all=()
for group in "$@"; do
    list="group_${group}[@]"
    all+=("${!list}")
done
installed=$(dpkg-query -W -f='${db:Status-Status} ${binary:Package}\n' "${all[@]}" \
    2>/dev/null | sed -n 's/^installed //p' || true)
# What each group lacks, as "GROUP PACKAGE..." lines: a package that several of the groups
# name is installed with the first.
plan=$(for group in "$@"; do
    list="group_${group}[@]"
    missing=()
    for p in "${!list}"; do
        grep -qxF -e "$p" -e "$p:$native" <<<"$installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] || echo "$group ${missing[*]}"
done | awk '{ line = $1; for (i = 2; i <= NF; i++) if (!seen[$i]++) line = line " " $i }
            line != $1 { print line }')
[ -n "$plan" ] || exit 0

if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null; then sudo=(sudo); else
        echo "error: these packages are missing and installing them needs root:" \
            "$(cut -d' ' -f2- <<<"$plan" | tr '\n' ' ')" >&2
        exit 1
    fi
else
    sudo=()
fi
export DEBIAN_FRONTEND=noninteractive
mkdir -p "$source_dir/build"
log=$source_dir/build/apt-get.log
echo "== $(date '+%F %T') scripts/install-deps.sh $*" >>"$log"

# Runs apt-get with these arguments, its output in the log. While another apt-get or dpkg holds
# one of apt's locks (the package lists', the downloads', dpkg's and its front end's), apt-get
# stops at once and names the lock: it is then said what is waited for, and apt-get tried again
# until ten minutes have gone by.
deadline=$((SECONDS + 600))
apt_get() {
    local start lock waited=""
    while true; do
        start=$(($(stat -c %s "$log") + 1))
        if "${sudo[@]}" apt-get -q "$@" >>"$log" 2>&1; then
            return 0
        fi
        lock=$(tail -c "+$start" "$log" |
            sed -n 's|^E: Could not get lock \(/[^ ]*[^ .]\).*|\1|p' | head -n1)
        if [ -z "$lock" ]; then
            return 1
        fi
        if ((SECONDS >= deadline)); then
            echo "error: another apt-get or dpkg still holds $lock after ten minutes" >&2
            return 1
        fi
        if [ "$lock" != "$waited" ]; then
            echo "Waiting for another apt-get or dpkg to finish: it holds $lock (up to ten" \
                "minutes)"
            waited=$lock
        fi
        sleep 1
    done
}

failed() {
    echo "error: apt-get could not $*; the end of build/apt-get.log:" >&2
    tail -n 15 "$log" >&2
    exit 1
}

# i386 packages come once the architecture is added (the update below then lists them).
if grep -q ':i386\b' <<<"$plan" && ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${sudo[@]}" dpkg --add-architecture i386
fi
apt_get update || failed "read the package lists (apt-get update)"
while read -r group packages; do
    echo "Installing the $group group's missing packages: $packages (log: build/apt-get.log)"
    # shellcheck disable=SC2086 # the packages are words
    apt_get install -y --no-install-recommends $packages || failed "install $packages"
done <<<"$plan"
