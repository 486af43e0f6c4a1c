// What the POSIX implementation's two halves share: the opening of a name as a plain open
// would, and errno as an error code. Internal to the file layer.
#pragma once

#if !defined(_WIN32)

#include <filesystem>
#include <system_error>

#include <sys/stat.h>

namespace files::system {

// What the layer asks statx about a file or a folder.
inline constexpr unsigned int StatusWanted = STATX_TYPE | STATX_MODE | STATX_NLINK | STATX_UID |
                                             STATX_GID | STATX_INO | STATX_SIZE | STATX_MNT_ID;

std::error_code lastError();

// The error for a named pipe or a socket, which would have the program wait for a peer that
// may never come; none for other kinds of file.
std::error_code refusedKind(mode_t mode);

// Opens the name as a plain open would, following its links as the kernel follows them, but
// without waiting, and refuses what is no file (a folder, a pipe, a socket). open() of a named
// pipe waits for a peer at its other end, which would freeze the window; a terminal opened
// so never becomes the program's controlling terminal. The descriptor stays non-blocking: a
// regular file ignores that, and a device then ends a read at "no data" instead of waiting.
int openFile(const std::filesystem::path& name, int flags, struct statx& status,
             std::error_code& error);

} // namespace files::system

#endif
