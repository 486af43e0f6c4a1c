// A temporary file made what the old one is, so that it can take the old one's place:
// its owner, group, the extended attributes that this user can read, and its mode.
#if defined(__linux__)

#include "files/LinuxCalls.h"
#include "files/LinuxFile.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace files::system {

namespace {

// The names in a list of extended attribute names, each ended by a NUL.
std::vector<std::string> splitNames(const std::vector<char>& list) {
    std::vector<std::string> names;
    for (std::size_t start = 0; start < list.size();) {
        const std::string name(list.data() + start);
        start += name.size() + 1;
        names.push_back(name);
    }
    return names;
}

// A file's extended attribute names, or the error of reading them; a file system without
// extended attributes, or without the call (ENOSYS, as some FUSE drivers), has none.
int attributeNames(int fd, std::vector<std::string>& names) {
    std::vector<char> list;
    for (;;) {
        const ssize_t size = sys().flistxattr(fd, nullptr, 0);
        if (size < 0) {
            return errno == EOPNOTSUPP || errno == ENOSYS ? 0 : errno;
        }
        list.resize(static_cast<std::size_t>(size));
        const ssize_t got = sys().flistxattr(fd, list.data(), list.size());
        if (got >= 0) {
            list.resize(static_cast<std::size_t>(got));
            names = splitNames(list);
            return 0;
        }
        // Another attribute arrived between the two calls: ask again.
        if (errno != ERANGE) {
            return errno;
        }
    }
}

// An attribute's value, or the error of reading it; nullopt with 0 if it went meanwhile.
int attributeValue(int fd, const std::string& name, std::optional<std::vector<char>>& value) {
    for (;;) {
        const ssize_t size = sys().fgetxattr(fd, name.c_str(), nullptr, 0);
        if (size < 0) {
            return errno == ENODATA ? 0 : errno;
        }
        value.emplace(static_cast<std::size_t>(size));
        const ssize_t got = sys().fgetxattr(fd, name.c_str(), value->data(), value->size());
        if (got >= 0) {
            value->resize(static_cast<std::size_t>(got));
            return 0;
        }
        value.reset();
        if (errno != ERANGE) {
            return errno == ENODATA ? 0 : errno;
        }
    }
}

// Gives `to` the extended attributes of `from` that this user can read: POSIX ACLs, grants to
// other users, labels. Attributes that `to` got from its folder (a default ACL) and `from`
// lacks go. A file capability is not carried over: the kernel drops it from a file that is
// written, too.
int copyAttributes(int from, int to) {
    static const std::string Capability = "security.capability";
    std::vector<std::string> wanted;
    std::vector<std::string> present;
    if (const int error = attributeNames(from, wanted); error != 0) {
        return error;
    }
    if (const int error = attributeNames(to, present); error != 0) {
        return error;
    }
    for (const std::string& name : present) {
        if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() &&
            sys().fremovexattr(to, name.c_str()) != 0) {
            return errno;
        }
    }
    for (const std::string& name : wanted) {
        std::optional<std::vector<char>> value;
        if (const int error = attributeValue(from, name, value); error != 0) {
            return error;
        }
        if (name != Capability && value &&
            sys().fsetxattr(to, name.c_str(), value->data(), value->size(), 0) != 0) {
            return errno;
        }
    }
    return 0;
}

} // namespace

int copyMetadata(int fd, int existing, const struct statx& old) {
    struct statx made {};
    if (sys().statx(fd, "", AT_EMPTY_PATH, STATX_UID | STATX_GID, &made) != 0) {
        return errno;
    }
    if ((made.stx_uid != old.stx_uid || made.stx_gid != old.stx_gid) &&
        sys().fchown(fd, old.stx_uid, old.stx_gid) != 0) {
        return errno;
    }
    if (const int error = copyAttributes(existing, fd); error != 0) {
        return error;
    }
    const auto mode = static_cast<mode_t>(old.stx_mode & 07777 & ~(S_ISUID | S_ISGID));
    return sys().fchmod(fd, mode) == 0 ? 0 : errno;
}

} // namespace files::system

#endif
