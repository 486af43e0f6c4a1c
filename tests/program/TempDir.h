// A fresh temporary directory per test, and whole-file byte access that bypasses the program:
// the file layer tests' helpers, under the names the program's tests use.
#pragma once

#include "files/TestFiles.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace filedemo::test {

using files::test::TempDir;

inline void WriteBytes(const std::filesystem::path& name, std::string_view bytes) {
    files::test::writeBytes(name, bytes);
}

inline std::string ReadBytes(const std::filesystem::path& name) {
    return files::test::readBytes(name);
}

// The names in the directory, sorted, to see that nothing was created or left behind.
inline std::vector<std::string> Listing(const std::filesystem::path& directory) {
    return files::test::namesIn(directory);
}

} // namespace filedemo::test
