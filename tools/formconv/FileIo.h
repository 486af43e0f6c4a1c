// File input and write-if-changed output of the converter.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace formconv {

// The whole content of `path`, or nullopt when it cannot be opened or read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// Writes `content` through `path`.tmp and a rename unless `path` already holds exactly it, so
// that an unchanged result rebuilds nothing. Returns whether the file was written; throws
// std::runtime_error when writing fails, leaving no temporary file behind.
bool WriteFileIfChanged(const std::filesystem::path& path, std::string_view content);

} // namespace formconv
