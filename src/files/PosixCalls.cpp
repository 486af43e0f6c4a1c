// The system's own calls behind the seam of PosixCalls.h.
#if !defined(_WIN32)

#include "files/PosixCalls.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace files::posix {

namespace {

// openat and fcntl take their last argument through "...": these give them one shape.
int openWithMode(int folder, const char* name, int flags, mode_t mode) {
    return ::openat(folder, name, flags, mode);
}

int fileControl(int fd, int command, int value) {
    return ::fcntl(fd, command, value);
}

} // namespace

Calls& calls() {
    static Calls calls{
        .openat = &openWithMode,
        .statx = &::statx,
        .readlinkat = &::readlinkat,
        .linkat = &::linkat,
        .renameat = &::renameat,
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

} // namespace files::posix

#endif
