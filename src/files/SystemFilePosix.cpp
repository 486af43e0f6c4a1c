// The file calls on POSIX systems: descriptors, errors from errno. A new file stands in for an
// old one only when it has the old one's owner, group, mode and extended attributes (its ACLs
// among them); a rename puts it in place, and the folder is flushed after it.
#if !defined(_WIN32)

#include "files/OsFile.h"
#include "files/SystemFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace files::system {

namespace {

std::error_code lastError() {
    return {errno, std::system_category()};
}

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

std::filesystem::path folderOf(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.parent_path();
    return folder.empty() ? "." : folder;
}

// Whether the folder lets another file be renamed over the existing one. A sticky folder
// such as /tmp lets only the file's or the folder's owner do that, even to a file that others
// may write; a file mounted over its name from elsewhere (a bind mount, as containers use)
// is on another device than its folder and cannot be renamed over at all.
bool folderLetsReplace(const std::filesystem::path& file, const struct stat& existing) {
    struct stat folder {};
    if (::stat(folderOf(file).c_str(), &folder) != 0 || folder.st_dev != existing.st_dev) {
        return false;
    }
    const uid_t user = ::geteuid();
    return (folder.st_mode & S_ISVTX) == 0 || user == 0 || user == existing.st_uid ||
           user == folder.st_uid;
}

// The names of a file's extended attributes, each ended by a NUL; nullopt if they cannot
// be read. A file system without them has none.
std::optional<std::vector<char>> attributeNames(int fd) {
    std::vector<char> names;
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0) {
            return errno == ENOTSUP ? std::optional(names) : std::nullopt;
        }
        names.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::flistxattr(fd, names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<std::size_t>(got));
            return names;
        }
        // Another attribute arrived between the two calls: ask again.
        if (errno != ERANGE) {
            return std::nullopt;
        }
    }
}

std::optional<std::vector<char>> attributeValue(int fd, const char* name) {
    std::vector<char> value;
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name, nullptr, 0);
        if (size < 0) {
            return std::nullopt;
        }
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::fgetxattr(fd, name, value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return value;
        }
        if (errno != ERANGE) {
            return std::nullopt;
        }
    }
}

// Gives `to` exactly the extended attributes of `from`: POSIX ACLs, grants to other users,
// labels. Attributes that `to` got from its folder (a default ACL) and `from` lacks go.
bool copyAttributes(int from, int to) {
    const auto wanted = attributeNames(from);
    const auto present = attributeNames(to);
    if (!wanted || !present) {
        return false;
    }
    const auto contains = [](const std::vector<char>& names, const char* name) {
        for (const char* entry = names.data(); entry < names.data() + names.size();
             entry += std::char_traits<char>::length(entry) + 1) {
            if (std::char_traits<char>::compare(entry, name,
                                                std::char_traits<char>::length(name) + 1) == 0) {
                return true;
            }
        }
        return false;
    };
    for (const char* name = present->data(); name < present->data() + present->size();
         name += std::char_traits<char>::length(name) + 1) {
        if (!contains(*wanted, name) && ::fremovexattr(to, name) != 0) {
            return false;
        }
    }
    for (const char* name = wanted->data(); name < wanted->data() + wanted->size();
         name += std::char_traits<char>::length(name) + 1) {
        const auto value = attributeValue(from, name);
        if (!value || ::fsetxattr(to, name, value->data(), value->size(), 0) != 0) {
            return false;
        }
    }
    return true;
}

// Makes the new file `fd` what the existing one is: owner, group, extended attributes and
// mode, in this order (a change of owner clears the set-user-ID and set-group-ID bits, and
// an ACL sets the group bits). False where any of it cannot be set: a user may not give a
// file to another user, nor to a group that the user is not in.
bool standIn(int fd, int existing) {
    struct stat old {};
    struct stat made {};
    if (::fstat(existing, &old) != 0 || ::fstat(fd, &made) != 0) {
        return false;
    }
    if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0) {
        return false;
    }
    if (!copyAttributes(existing, fd) || ::fchmod(fd, old.st_mode & 07777) != 0) {
        return false;
    }
    // The system drops the set-group-ID bit silently for a user outside the group.
    return ::fstat(fd, &made) == 0 && (made.st_mode & 07777) == (old.st_mode & 07777);
}

bool flushFolder(const std::filesystem::path& file, std::error_code& error) {
    const int folder = ::open(folderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        error = lastError();
        return false;
    }
    const bool flushed = ::fsync(folder) == 0;
    if (!flushed) {
        error = lastError();
    }
    ::close(folder);
    return flushed;
}

} // namespace

SaveTarget findSaveTarget(const std::filesystem::path& name, std::error_code& error) {
    SaveTarget target;
    target.file = followLinks(name);
    // The existing file is opened without being truncated: to learn what it is, and to have
    // the open refuse what it would refuse (a read-only file, a folder, a pipe).
    struct stat status {};
    target.existing = openFile(target.file, O_WRONLY, status, error);
    if (target.existing < 0) {
        if (error == std::errc::no_such_file_or_directory) {
            error.clear();
            target.replaceable = true;
        }
        return target;
    }
    // Only a regular file with no other names can be replaced by a new file: the other names
    // of a hard-linked file would keep the old contents.
    target.replaceable =
        S_ISREG(status.st_mode) && status.st_nlink == 1 && folderLetsReplace(target.file, status);
    return target;
}

Handle createNewFile(const std::filesystem::path& name, const SaveTarget& target, bool& nameTaken) {
    // Until it is what the existing file is, only its owner may use it. Readable too, so that
    // its bytes can be copied if it cannot be put in place.
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                          target.existing != NoHandle ? 0600 : 0666);
    if (fd < 0) {
        nameTaken = errno == EEXIST;
        return NoHandle;
    }
    if (target.existing == NoHandle || standIn(fd, static_cast<int>(target.existing))) {
        return fd;
    }
    ::close(fd);
    ::unlink(name.c_str());
    return NoHandle;
}

Handle openInPlace(const std::filesystem::path& file, Handle existing, std::error_code& error) {
    int fd = static_cast<int>(existing);
    struct stat status {};
    if (fd < 0) {
        fd = openFile(file, O_WRONLY | O_CREAT, status, error);
        if (fd < 0) {
            return NoHandle;
        }
    } else if (::fstat(fd, &status) != 0) {
        error = lastError();
        ::close(fd);
        return NoHandle;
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
        return NoHandle;
    }
    return fd;
}

Handle openForReading(const std::filesystem::path& name, std::optional<std::uint64_t>& size,
                      std::error_code& error) {
    struct stat status {};
    const int fd = openFile(name, O_RDONLY, status, error);
    if (fd >= 0 && S_ISREG(status.st_mode)) {
        size = static_cast<std::uint64_t>(status.st_size);
    }
    return fd;
}

Placed putInPlace(Handle& newFile, const std::filesystem::path& newFileName,
                  const std::filesystem::path& target, std::error_code& error) {
    if (::rename(newFileName.c_str(), target.c_str()) != 0) {
        // A mount point, or a file mounted over its name, cannot be renamed over: its bytes
        // go in place.
        if ((errno == EBUSY || errno == EXDEV) &&
            ::lseek(static_cast<int>(newFile), 0, SEEK_SET) == 0) {
            return Placed::Refused;
        }
        error = lastError();
        return Placed::Failed;
    }
    // Durable only once the folder that holds the new name is.
    flushFolder(target, error);
    return Placed::Done;
}

bool flush(Handle handle, std::error_code& error) {
    const int fd = static_cast<int>(handle);
    struct stat status {};
    // A device has no disk to flush to.
    if (::fstat(fd, &status) != 0 || (S_ISREG(status.st_mode) && ::fsync(fd) != 0)) {
        error = lastError();
        return false;
    }
    return true;
}

bool close(Handle handle, std::error_code& error) {
    // Not retried on EINTR: the descriptor is released either way on Linux.
    if (::close(static_cast<int>(handle)) != 0) {
        error = lastError();
        return false;
    }
    return true;
}

void remove(const std::filesystem::path& name) {
    ::unlink(name.c_str());
}

std::ptrdiff_t read(Handle handle, char* data, std::size_t size, std::error_code& error) {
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

std::ptrdiff_t write(Handle handle, const char* data, std::size_t size, std::error_code& error) {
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

bool nothingToGiveNow(std::error_code error) {
    return error == std::errc::resource_unavailable_try_again ||
           error == std::errc::operation_would_block;
}

std::error_code writeTookNothing() {
    return {EIO, std::system_category()};
}

} // namespace files::system

#endif
