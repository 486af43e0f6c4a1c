// A temporary directory per test, whole-file byte access that bypasses the library, and a
// folder's listing.
#pragma once

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdlib.h>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace files::test {

// A fresh directory under the system's temp directory, removed with everything in it.
class TempDir {
public:
    TempDir() {
#if defined(_WIN32)
        // No mkdtemp: random names until one is new.
        std::random_device random;
        do {
            path_ =
                std::filesystem::temp_directory_path() / ("files-test-" + std::to_string(random()));
        } while (!std::filesystem::create_directory(path_));
#else
        std::string name = (std::filesystem::temp_directory_path() / "files-test-XXXXXX").string();
        if (::mkdtemp(name.data()) == nullptr) {
            throw std::system_error(errno, std::generic_category(), "mkdtemp");
        }
        path_ = name;
#endif
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path& path() const {
        return path_;
    }

private:
    std::filesystem::path path_;
};

inline void writeBytes(const std::filesystem::path& name, std::string_view bytes) {
    std::ofstream file(name, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Opens the file anew each time, so it sees what reached the file, not what a stream holds.
// On Windows it shares the file for deleting too, as a save that is under way asks of
// every reader.
inline std::string readBytes(const std::filesystem::path& name) {
#if defined(_WIN32)
    const HANDLE file = ::CreateFileW(name.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    std::string bytes;
    std::array<char, 4096> chunk{};
    DWORD got = 0;
    while (file != INVALID_HANDLE_VALUE &&
           ::ReadFile(file, chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr) !=
               FALSE &&
           got > 0) {
        bytes.append(chunk.data(), got);
    }
    if (file != INVALID_HANDLE_VALUE) {
        ::CloseHandle(file);
    }
    return bytes;
#else
    std::ifstream file(name, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return std::move(bytes).str();
#endif
}

// The names in the folder, sorted: to see that nothing was made or left behind.
inline std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The new file of a save under way in the folder, as a name that reads it: the folder's one
// entry besides `target`, or, for a file that has no name yet (Linux), its descriptor in /proc.
inline std::filesystem::path newFileIn(const std::filesystem::path& folder,
                                       const std::filesystem::path& target) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename() != target) {
            return entry.path();
        }
    }
#if !defined(_WIN32)
    // /proc names an unnamed file "<folder>/#<inode> (deleted)".
    const std::filesystem::path real = std::filesystem::canonical(folder);
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::filesystem::path file = std::filesystem::read_symlink(fd.path(), error);
        if (!error && file.parent_path() == real && file.filename().string().starts_with("#")) {
            return fd.path();
        }
    }
#endif
    return {};
}

} // namespace files::test
