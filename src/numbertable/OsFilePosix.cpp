// OsFile on POSIX systems: open/read/write/close on a descriptor, errors from errno; a save
// writes a new file beside the old one and renames it over the old one.
#if !defined(_WIN32)

#include "numbertable/OsFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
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

// Opens without waiting and refuses what is no file. open() of a named pipe waits for a peer
// at its other end, which would freeze the window; a terminal opened so never becomes the
// program's controlling terminal. The descriptor stays non-blocking: a regular file ignores
// that, and a device then ends a read at "no data" instead of waiting for it.
int openFile(const std::filesystem::path& name, int flags, struct stat& status,
             std::error_code& error) {
    // 0666 lets the umask decide, as for any other file the user creates.
    const int fd = ::open(name.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
    if (fd < 0) {
        error = lastError();
        // A named pipe with no reader, or a socket, turns a writer away with ENXIO.
        if (error.value() == ENXIO && ::stat(name.c_str(), &status) == 0 &&
            refusedKind(status.st_mode)) {
            error = refusedKind(status.st_mode);
        }
        return -1;
    }
    if (::fstat(fd, &status) != 0) {
        error = lastError();
    } else if (S_ISDIR(status.st_mode)) {
        // A folder opens for reading but has no bytes to give: say so now, as Windows does.
        error = std::make_error_code(std::errc::is_a_directory);
    } else {
        error = refusedKind(status.st_mode);
    }
    if (error) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The file a name stands for once symbolic links are followed: a save replaces the link's
// target, and the link stays a link.
std::filesystem::path followLinks(std::filesystem::path name) {
    // As many links as Linux follows in one path before it gives up with ELOOP; beyond that
    // the open reports the loop.
    constexpr int MaxLinks = 40;
    std::array<char, PATH_MAX> link{};
    for (int i = 0; i < MaxLinks; ++i) {
        const ssize_t size = ::readlink(name.c_str(), link.data(), link.size());
        if (size < 0 || static_cast<std::size_t>(size) == link.size()) {
            return name;
        }
        std::filesystem::path target(std::string(link.data(), static_cast<std::size_t>(size)));
        name = target.is_absolute() ? target : name.parent_path() / target;
    }
    return name;
}

// Whether this process may rename another file over the existing one. A sticky folder such
// as /tmp lets only the file's or the folder's owner do that, even to a file that others
// may write.
bool mayReplace(const std::filesystem::path& target, const struct stat& existing) {
    const std::filesystem::path folder = target.parent_path();
    struct stat status {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &status) != 0) {
        return false;
    }
    const uid_t user = ::geteuid();
    return (status.st_mode & S_ISVTX) == 0 || user == 0 || user == existing.st_uid ||
           user == status.st_uid;
}

// Creates the new file that is to replace target, with the existing file's permission bits
// and, where this process may set them, its owner and group; without an existing file, as
// any new file. Returns -1 if no such file can be made.
int createReplacement(const std::filesystem::path& target, const struct stat* existing,
                      std::filesystem::path& name) {
    // Names taken by other saves are skipped; a few tries are plenty.
    constexpr int Attempts = 16;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < Attempts; ++attempt) {
        name = replacementName(target);
        // Until it looks like the existing file, only its owner may use it.
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                    existing != nullptr ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST) {
            return -1;
        }
    }
    if (fd < 0 || existing == nullptr) {
        return fd;
    }
    // Owner first: a change of owner clears the set-user-ID and set-group-ID bits.
    if (::fchown(fd, existing->st_uid, existing->st_gid) != 0 &&
        ::fchown(fd, static_cast<uid_t>(-1), existing->st_gid) != 0) {
        // Neither may be set by this user: the new file is the user's, as any file it makes.
    }
    if (::fchmod(fd, existing->st_mode & 07777) != 0) {
        ::close(fd);
        ::unlink(name.c_str());
        return -1;
    }
    return fd;
}

// Opens target itself for writing, truncated, as a plain open would. fd is target already
// opened, or -1.
int openInPlace(const std::filesystem::path& target, int fd, struct stat& status,
                std::error_code& error) {
    if (fd < 0) {
        fd = openFile(target, O_WRONLY | O_CREAT, status, error);
        if (fd < 0) {
            return -1;
        }
    }
    bool ready = false;
    if (S_ISREG(status.st_mode)) {
        ready = ::ftruncate(fd, 0) == 0;
    } else {
        // A device is written as before, waiting while it cannot take more.
        const int flags = ::fcntl(fd, F_GETFL);
        ready = flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
    }
    if (!ready) {
        error = lastError();
        ::close(fd);
        return -1;
    }
    return fd;
}

std::ptrdiff_t systemRead(std::intptr_t handle, char* data, std::size_t size,
                          std::error_code& error) {
    for (;;) {
        const ssize_t got = ::read(static_cast<int>(handle), data, size);
        if (got >= 0) {
            return got;
        }
        if (errno != EINTR) {
            error = lastError();
            return -1;
        }
    }
}

std::ptrdiff_t systemWrite(std::intptr_t handle, const char* data, std::size_t size,
                           std::error_code& error) {
    for (;;) {
        const ssize_t written = ::write(static_cast<int>(handle), data, size);
        if (written >= 0) {
            return written;
        }
        if (errno != EINTR) {
            error = lastError();
            return -1;
        }
    }
}

} // namespace

ByteCalls& byteCalls() {
    static ByteCalls calls{&systemRead, &systemWrite};
    return calls;
}

OsFile::~OsFile() {
    if (isOpen()) {
        close();
    }
}

bool OsFile::openForWriting(const std::filesystem::path& name) {
    const std::filesystem::path target = followLinks(name);
    // The existing file is opened without being truncated: to learn what it is, and to have
    // the open refuse what it would refuse (a read-only file, a folder, a pipe).
    std::error_code error;
    struct stat status {};
    int fd = openFile(target, O_WRONLY, status, error);
    if (fd < 0 && error != std::errc::no_such_file_or_directory) {
        recordError(error);
        return false;
    }
    // Only a regular file with no other names can be replaced by a new file: the other
    // names of a hard-linked file would keep the old contents.
    const bool replaceable =
        fd < 0 || (S_ISREG(status.st_mode) && status.st_nlink == 1 && mayReplace(target, status));
    if (replaceable) {
        const int replacement = createReplacement(target, fd < 0 ? nullptr : &status, replacement_);
        if (replacement >= 0) {
            if (fd >= 0) {
                ::close(fd);
            }
            handle_ = replacement;
            target_ = target;
            return true;
        }
        replacement_.clear();
    }

    // Written in place, as a plain open would: a device, a file with other names, a folder in
    // which no new file can be made.
    fd = openInPlace(target, fd, status, error);
    if (fd < 0) {
        recordError(error);
        return false;
    }
    handle_ = fd;
    return true;
}

bool OsFile::openForReading(const std::filesystem::path& name) {
    std::error_code error;
    struct stat status {};
    const int fd = openFile(name, O_RDONLY, status, error);
    if (fd < 0) {
        recordError(error);
        return false;
    }
    // What another program appends while this one reads is not read: a file that keeps
    // growing would otherwise never end.
    unread_ = S_ISREG(status.st_mode) ? static_cast<std::uint64_t>(status.st_size) : Unlimited;
    handle_ = fd;
    return true;
}

bool OsFile::writeAll(const char* data, std::size_t size) {
    while (size > 0) {
        std::error_code error;
        const std::ptrdiff_t written = byteCalls().write(handle_, data, size, error);
        if (written <= 0) {
            // A write that takes nothing would take nothing again: end here instead of looping.
            recordError(written < 0 ? error : std::error_code(EIO, std::system_category()));
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

std::size_t OsFile::readSome(char* data, std::size_t capacity) {
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, unread_));
    if (wanted == 0) {
        return 0;
    }
    std::error_code error;
    const std::ptrdiff_t got = byteCalls().read(handle_, data, wanted, error);
    if (got < 0) {
        // A device with nothing to give ends the input; anything else is an error.
        if (error != std::errc::resource_unavailable_try_again &&
            error != std::errc::operation_would_block) {
            recordError(error);
        }
        return 0;
    }
    if (unread_ != Unlimited) {
        unread_ -= static_cast<std::uint64_t>(got);
    }
    return static_cast<std::size_t>(got);
}

bool OsFile::commit() {
    if (replacement_.empty()) {
        return close();
    }
    const int fd = static_cast<int>(handle_);
    handle_ = InvalidHandle;
    // On the disk before it takes the old file's place: after a crash the name holds the old
    // bytes or the new ones, never a file whose bytes did not arrive.
    bool done = ::fsync(fd) == 0;
    if (!done) {
        recordError(lastError());
    }
    if (::close(fd) != 0 && done) {
        recordError(lastError());
        done = false;
    }
    if (done && ::rename(replacement_.c_str(), target_.c_str()) != 0) {
        recordError(lastError());
        done = false;
    }
    if (!done) {
        ::unlink(replacement_.c_str());
    }
    replacement_.clear();
    return done;
}

bool OsFile::close() {
    const int fd = static_cast<int>(handle_);
    handle_ = InvalidHandle;
    // Not retried on EINTR: the descriptor is released either way on Linux.
    const bool closed = ::close(fd) == 0;
    if (!closed) {
        recordError(lastError());
    }
    if (!replacement_.empty()) {
        ::unlink(replacement_.c_str());
        replacement_.clear();
    }
    return closed;
}

} // namespace numbertable::detail

#endif
