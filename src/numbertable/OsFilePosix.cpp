// OsFile on POSIX systems: open/read/write/close on a descriptor, errors from errno.
#if !defined(_WIN32)

#include "numbertable/OsFile.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace numbertable::detail {

namespace {

std::error_code lastError() {
    return {errno, std::system_category()};
}

// Names that exist but are no file: something to talk to rather than to store in.
enum class NotAFile { NamedPipe = 1, Socket };

class NotAFileCategory final : public std::error_category {
public:
    [[nodiscard]] const char* name() const noexcept override { return "numbertable.not-a-file"; }
    [[nodiscard]] std::string message(int value) const override {
        return static_cast<NotAFile>(value) == NotAFile::Socket ? "Is a socket" : "Is a named pipe";
    }
};

std::error_code makeError(NotAFile kind) {
    static const NotAFileCategory category;
    return {static_cast<int>(kind), category};
}

// A named pipe or a socket would have the program wait for a peer that may never come.
std::error_code refusedKind(mode_t mode) {
    if (S_ISFIFO(mode)) {
        return makeError(NotAFile::NamedPipe);
    }
    if (S_ISSOCK(mode)) {
        return makeError(NotAFile::Socket);
    }
    return {};
}

// Opens without waiting: open() of a named pipe waits for a peer at its other end, which
// would freeze the window. Files and devices are kept, and block again as usual.
int openWithoutWaiting(const std::filesystem::path& name, int flags, std::error_code& error) {
    // 0666 lets the umask decide, as for any other file the user creates.
    const int fd = ::open(name.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    struct stat status {};
    if (fd < 0) {
        error = lastError();
        // A named pipe with no reader, or a socket, turns a writer away with ENXIO.
        if (error.value() == ENXIO && ::stat(name.c_str(), &status) == 0 &&
            refusedKind(status.st_mode)) {
            error = refusedKind(status.st_mode);
        }
        return -1;
    }
    if (::fstat(fd, &status) == 0) {
        error = refusedKind(status.st_mode);
        // A folder opens for reading here but has no bytes to give: say so now, as Windows
        // does.
        if (!error && S_ISDIR(status.st_mode)) {
            error = std::make_error_code(std::errc::is_a_directory);
        }
    }
    const int blocking = ::fcntl(fd, F_GETFL);
    if (!error && (blocking < 0 || ::fcntl(fd, F_SETFL, blocking & ~O_NONBLOCK) != 0)) {
        error = lastError();
    }
    if (error) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

OsFile::~OsFile() {
    if (isOpen()) {
        ::close(static_cast<int>(handle_));
    }
}

bool OsFile::openForWriting(const std::filesystem::path& name) {
    std::error_code error;
    const int fd = openWithoutWaiting(name, O_WRONLY | O_CREAT | O_TRUNC, error);
    if (fd < 0) {
        recordError(error);
        return false;
    }
    handle_ = fd;
    return true;
}

bool OsFile::openForReading(const std::filesystem::path& name) {
    std::error_code error;
    const int fd = openWithoutWaiting(name, O_RDONLY, error);
    if (fd < 0) {
        recordError(error);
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
