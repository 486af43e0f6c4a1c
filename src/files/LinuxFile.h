// What the Linux implementation's parts share: the opening of a name as a plain open would,
// errno as an error code, and a temporary file made what an old one is. Internal to the file
// layer.
#pragma once

#if defined(__linux__)

#include "files/LinuxCalls.h"

#include <filesystem>
#include <system_error>

#include <sys/stat.h>

namespace files::system {

inline const linuxos::Calls& sys() {
    return linuxos::calls();
}

// What the layer asks statx about a file or a folder.
inline constexpr unsigned int StatusWanted = STATX_TYPE | STATX_MODE | STATX_NLINK | STATX_UID |
                                             STATX_GID | STATX_INO | STATX_SIZE | STATX_MNT_ID;

std::error_code lastError();

// The error for a named pipe or a socket, which would have the program wait for a peer that
// may never come; none for other kinds of file.
std::error_code refusedKind(mode_t mode);

// Whether an error is one of refusedKind's.
bool isRefusedKind(std::error_code error);

// Opens the name as a plain open would, following its links as the kernel follows them, but
// without waiting for a peer, and refuses what is no file (a folder, a pipe, a socket). open()
// of a named pipe waits for a peer at its other end, which would freeze the window; a
// terminal opened so never becomes the program's controlling terminal. The descriptor stays
// non-blocking: a regular file ignores that, and a device then ends a read at "no data"
// instead of waiting. A program that holds a lease on the file (a file server) is asked by the
// first try to give it up, and waited for, as a plain open waits, but for two seconds at most.
int openFile(const std::filesystem::path& name, int flags, struct statx& status,
             std::error_code& error);

// Makes the temporary file `fd` what the existing one is: owner, group, extended attributes
// and mode, in this order (a change of owner clears the set-ID bits, and an ACL sets the group
// bits). The set-user-ID and set-group-ID bits are not carried over, nor a file capability
// (security.capability): the kernel takes them from a file that a user writes, too.
// Attributes that `fd` got from its folder (a default ACL) and the existing file lacks go.
// 0 or the first error.
int copyMetadata(int fd, int existing, const struct statx& old);

} // namespace files::system

#endif
