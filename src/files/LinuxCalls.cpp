// The system's own calls behind the seam of LinuxCalls.h.
#if defined(__linux__)

#include "files/LinuxCalls.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace files::linuxos {

namespace {

// openat and fcntl take their last argument through "...": these give them one shape.
int openWithMode(int folder, const char* name, int flags, mode_t mode) {
    return ::openat(folder, name, flags, mode);
}

int fileControl(int fd, int command, int value) {
    return ::fcntl(fd, command, value);
}

// The C library makes renameat of a renameat2 without flags: this is the one call in either case.
int renameWithFlags(int fromFolder, const char* from, int toFolder, const char* to,
                    unsigned int flags) {
    return static_cast<int>(::syscall(SYS_renameat2, fromFolder, from, toFolder, to, flags));
}

} // namespace

Calls& calls() {
    static Calls calls{
        .openat = &openWithMode,
        .statx = &::statx,
        .readlinkat = &::readlinkat,
        .linkat = &::linkat,
        .renameat2 = &renameWithFlags,
        .unlinkat = &::unlinkat,
        .read = &::read,
        .write = &::write,
        .ftruncate = &::ftruncate,
        .fsync = &::fsync,
        .syncfs = &::syncfs,
        .close = &::close,
        .fcntl = &fileControl,
        .fchown = &::fchown,
        .fchmod = &::fchmod,
        .flistxattr = &::flistxattr,
        .fgetxattr = &::fgetxattr,
        .fsetxattr = &::fsetxattr,
        .fremovexattr = &::fremovexattr,
    };
    return calls;
}

} // namespace files::linuxos

#endif
