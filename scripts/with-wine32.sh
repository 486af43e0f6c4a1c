#!/usr/bin/env bash
# Runs a command in which 32-bit Windows programs run under Wine. Wine's 32-bit loader is a
# 32-bit Linux program: where the kernel runs 32-bit code, the command runs as it is. Where it
# cannot, the command runs in a user and mount namespace of its own, whose binfmt_misc (one per
# such namespace since Linux 6.7) hands 32-bit programs to qemu-i386 (scripts/fetch-qemu-i386.sh
# fetches it once); nothing changes for the rest of the machine. Its exit status is the
# command's.
# FILEDEMO_WINE32=qemu takes the emulated way even where the kernel runs 32-bit code.
# Usage: scripts/with-wine32.sh <command> [arguments...]
set -euo pipefail

if [ $# -lt 1 ]; then
    echo "usage: $0 <command> [arguments...]" >&2
    exit 2
fi
loader32=/usr/lib/wine/wine

if [ ! -x "$loader32" ]; then
    echo "error: $loader32 is missing: Wine's 32-bit loader comes with wine32:i386" \
         "(scripts/install-deps.sh installs it)" >&2
    exit 1
fi
if [ "${FILEDEMO_WINE32:-}" != qemu ] && "$loader32" --version >/dev/null 2>&1; then
    exec "$@"
fi

qemu=$("$(dirname "$0")/fetch-qemu-i386.sh")
interpreter_dir=$(mktemp -d "$(dirname "$qemu")/binfmt.XXXXXX")
trap 'rm -rf "$interpreter_dir"' EXIT
# qemu keeps the program's argv[0] (binfmt_misc's P flag) when its own name says so.
ln -s "$qemu" "$interpreter_dir/i386-binfmt-P"

# An i386 ELF program: the usual magic and mask, written as text (binfmt_misc reads the
# escapes). Flags: P keeps argv[0], O hands qemu the open program, F opens the interpreter now,
# inside this namespace.
magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
rule=":filedemo-i386:M::$magic:$mask:$interpreter_dir/i386-binfmt-P:POF"

# Inside: the namespace's own binfmt_misc with the rule ($1), then the command, once the
# loader ($2) runs.
status=0
unshare --user --map-root-user --mount bash -c '
    set -euo pipefail
    rule=$1 loader=$2
    shift 2
    binfmt=/proc/sys/fs/binfmt_misc
    if ! mount -t binfmt_misc binfmt_misc "$binfmt"; then
        echo "error: no binfmt_misc of its own in a user namespace (Linux 6.7 and later" \
             "have one): this kernel can run the 32-bit Wine loader neither natively" \
             "nor emulated" >&2
        exit 1
    fi
    printf "%s" "$rule" >"$binfmt/register" # the kernel reads the \x escapes
    if ! "$loader" --version >/dev/null 2>&1; then
        echo "error: the 32-bit Wine loader does not run under qemu-i386 either" >&2
        exit 1
    fi
    exec "$@"
' filedemo-wine32 "$rule" "$loader32" "$@" || status=$?
exit $status
