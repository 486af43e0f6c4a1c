// The file calls on Linux that a read needs, and that a save shares: descriptors, errors from
// errno, every call through the seam of LinuxCalls.h.
#if defined(__linux__)

#include "files/LinuxCalls.h"
#include "files/LinuxFile.h"
#include "files/SystemFile.h"

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files::system {

namespace {

// Names that exist but are no file: something to talk to rather than to store in. The
// system has no error of its own for them.
enum class NotAFile { NamedPipe = 1, Socket };

class NotAFileCategory final : public std::error_category {
public:
    [[nodiscard]] const char* name() const noexcept override { return "files.not-a-file"; }
    [[nodiscard]] std::string message(int value) const override {
        return static_cast<NotAFile>(value) == NotAFile::Socket ? "Is a socket" : "Is a named pipe";
    }
};

const NotAFileCategory& notAFileCategory() {
    static const NotAFileCategory category;
    return category;
}

std::error_code makeError(NotAFile kind) {
    return {static_cast<int>(kind), notAFileCategory()};
}

// Opens, waiting a moment for a program that holds a lease on the file: the first try has the
// kernel ask it to let go, and a file server does within moments. -1 with errno if it fails.
int openGivingLeaseTime(const char* name, int flags) {
    using Clock = std::chrono::steady_clock;
    constexpr auto Patience = std::chrono::seconds(2);
    constexpr auto Pause = std::chrono::milliseconds(10);
    const Clock::time_point giveUp = Clock::now() + Patience;
    for (;;) {
        // 0666 lets the umask decide, as for any other file the user creates.
        const int fd = sys().openat(AT_FDCWD, name, flags, 0666);
        if (fd >= 0 || errno != EWOULDBLOCK || Clock::now() >= giveUp) {
            return fd;
        }
        std::this_thread::sleep_for(Pause);
        errno = EWOULDBLOCK;
    }
}

} // namespace

std::error_code lastError() {
    return {errno, std::system_category()};
}

std::error_code refusedKind(mode_t mode) {
    if (S_ISFIFO(mode)) {
        return makeError(NotAFile::NamedPipe);
    }
    if (S_ISSOCK(mode)) {
        return makeError(NotAFile::Socket);
    }
    return {};
}

bool isRefusedKind(std::error_code error) {
    return error.category() == notAFileCategory();
}

int openFile(const std::filesystem::path& name, int flags, struct statx& status,
             std::error_code& error) {
    const linuxos::Calls& calls = sys();
    const int fd = openGivingLeaseTime(name.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = lastError();
        // A named pipe with no reader, or a socket, turns a writer away with ENXIO.
        if (error.value() == ENXIO &&
            calls.statx(AT_FDCWD, name.c_str(), 0, STATX_TYPE, &status) == 0 &&
            refusedKind(status.stx_mode)) {
            error = refusedKind(status.stx_mode);
        }
        return -1;
    }
    if (calls.statx(fd, "", AT_EMPTY_PATH, StatusWanted, &status) != 0) {
        error = lastError();
    } else if (S_ISDIR(status.stx_mode)) {
        // A folder opens for reading but has no bytes to give: say so now, as Windows does.
        error = std::make_error_code(std::errc::is_a_directory);
    } else {
        error = refusedKind(status.stx_mode);
    }
    if (error) {
        calls.close(fd);
        return -1;
    }
    return fd;
}

Handle openForReading(const std::filesystem::path& name, std::optional<std::uint64_t>& size,
                      std::error_code& error) {
    struct statx status {};
    const int fd = openFile(name, O_RDONLY, status, error);
    if (fd >= 0 && S_ISREG(status.stx_mode)) {
        size = status.stx_size;
    }
    return fd;
}

bool close(Handle handle, std::error_code& error) {
    // Not retried on EINTR: the descriptor is released either way on Linux.
    if (sys().close(static_cast<int>(handle)) != 0) {
        error = lastError();
        return false;
    }
    return true;
}

std::ptrdiff_t read(Handle handle, char* data, std::size_t size, std::error_code& error) {
    for (;;) {
        const ssize_t got = sys().read(static_cast<int>(handle), data, size);
        if (got >= 0) {
            return got;
        }
        if (errno != EINTR) {
            error = lastError();
            return -1;
        }
    }
}

std::ptrdiff_t write(Handle handle, const char* data, std::size_t size, std::error_code& error) {
    for (;;) {
        const ssize_t written = sys().write(static_cast<int>(handle), data, size);
        if (written >= 0) {
            return written;
        }
        if (errno != EINTR) {
            error = lastError();
            return -1;
        }
    }
}

bool nothingToGiveNow(std::error_code error) {
    return error == std::errc::resource_unavailable_try_again ||
           error == std::errc::operation_would_block;
}

std::error_code writeTookNothing() {
    return {EIO, std::system_category()};
}

} // namespace files::system

#endif
