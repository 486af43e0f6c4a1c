// The system calls that the file layer makes on Linux, each in the one shape it uses: they
// return -1 with errno set when they fail. Every call of a save and of a read goes through
// calls(), so that a test can fail any of them, at any point, with any error, or end the
// process there (tests/files/SystemCallFaults.h).
#pragma once

#if defined(__linux__)

#include <sys/stat.h>
#include <sys/types.h>

namespace files::linuxos {

struct Calls {
    int (*openat)(int folder, const char* name, int flags, mode_t mode);
    int (*statx)(int folder, const char* name, int flags, unsigned int mask, struct statx* status);
    ssize_t (*readlinkat)(int folder, const char* name, char* target, size_t size);
    int (*linkat)(int fromFolder, const char* from, int toFolder, const char* to, int flags);
    // renameat2: flags 0, or RENAME_NOREPLACE.
    int (*renameat2)(int fromFolder, const char* from, int toFolder, const char* to,
                     unsigned int flags);
    int (*unlinkat)(int folder, const char* name, int flags);
    ssize_t (*read)(int fd, void* data, size_t size);
    ssize_t (*write)(int fd, const void* data, size_t size);
    int (*ftruncate)(int fd, off_t size);
    int (*fsync)(int fd);
    int (*syncfs)(int fd);
    int (*close)(int fd);
    // F_GETFL and F_SETFL only.
    int (*fcntl)(int fd, int command, int value);
    int (*fchown)(int fd, uid_t user, gid_t group);
    int (*fchmod)(int fd, mode_t mode);
    ssize_t (*flistxattr)(int fd, char* names, size_t size);
    ssize_t (*fgetxattr)(int fd, const char* name, void* value, size_t size);
    int (*fsetxattr)(int fd, const char* name, const void* value, size_t size, int flags);
    int (*fremovexattr)(int fd, const char* name);
};

// The calls in use: the system's own unless a test has swapped some.
Calls& calls();

} // namespace files::linuxos

#endif
