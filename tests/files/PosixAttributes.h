// Extended attributes for the POSIX tests of the file layer: an ACL as the kernel stores it,
// and setting an attribute on a name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include <sys/types.h>
#include <sys/xattr.h>

namespace files::test {

// An ACL for the file's owner, group and others, and for one more user: what `setfacl -m
// u:<user>:rw` gives. The kernel's format: a version, then (tag, permissions, id) entries.
inline std::string aclGranting(uid_t user) {
    struct Entry {
        std::uint16_t tag;
        std::uint16_t permissions;
        std::uint32_t id;
    };
    constexpr std::uint32_t Version = 2;
    constexpr std::uint32_t NoId = UINT32_MAX;
    const Entry entries[] = {
        {0x01, 6, NoId}, {0x02, 6, user}, {0x04, 4, NoId}, {0x10, 6, NoId}, {0x20, 4, NoId}};
    std::string value(reinterpret_cast<const char*>(&Version), sizeof Version);
    value.append(reinterpret_cast<const char*>(entries), sizeof entries);
    return value;
}

inline bool setAttribute(const std::filesystem::path& name, const char* key,
                         const std::string& value) {
    return ::setxattr(name.c_str(), key, value.data(), value.size(), 0) == 0;
}

} // namespace files::test
