// A file that another program makes under a name while a save is under way.
#pragma once

#include <filesystem>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

namespace files::test {

inline constexpr std::string_view TheirBytes = "another program's\n";

// Makes the file as another program would: only if the name is free.
inline bool makeTheirFile(const std::filesystem::path& name) {
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    const bool written = ::write(fd, TheirBytes.data(), TheirBytes.size()) ==
                         static_cast<ssize_t>(TheirBytes.size());
    ::close(fd);
    return written;
}

} // namespace files::test
