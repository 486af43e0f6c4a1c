// OsFile on POSIX systems: open/read/write/close on a descriptor, errors from errno.
#if !defined(_WIN32)

#include "numbertable/os_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace numbertable::detail {

namespace {

std::error_code lastError() {
    return {errno, std::system_category()};
}

} // namespace

OsFile::~OsFile() {
    if (isOpen()) {
        ::close(static_cast<int>(handle_));
    }
}

bool OsFile::openForWriting(const std::filesystem::path& name) {
    // 0666 lets the umask decide, as for any other file the user creates.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        recordError(lastError());
        return false;
    }
    handle_ = fd;
    return true;
}

bool OsFile::openForReading(const std::filesystem::path& name) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        recordError(lastError());
        return false;
    }
    // A folder opens for reading here but has no bytes to give: say so now, as Windows does.
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        ::close(fd);
        recordError(std::make_error_code(std::errc::is_a_directory));
        return false;
    }
    handle_ = fd;
    return true;
}

bool OsFile::writeAll(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(static_cast<int>(handle_), data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            recordError(lastError());
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

std::size_t OsFile::readSome(char* data, std::size_t capacity) {
    for (;;) {
        const ssize_t got = ::read(static_cast<int>(handle_), data, capacity);
        if (got >= 0) {
            return static_cast<std::size_t>(got);
        }
        if (errno != EINTR) {
            recordError(lastError());
            return 0;
        }
    }
}

bool OsFile::close() {
    const int fd = static_cast<int>(handle_);
    handle_ = InvalidHandle;
    // Not retried on EINTR: the descriptor is released either way on Linux.
    if (::close(fd) != 0) {
        recordError(lastError());
        return false;
    }
    return true;
}

} // namespace numbertable::detail

#endif
