// Whole-file reading, and write-if-changed through a temporary file and a rename.
#include "FileIo.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace formconv {

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream content;
    content << in.rdbuf(); // sets failbit on content when the file is empty, which is fine
    if (in.bad()) {
        return std::nullopt;
    }
    return content.str();
}

bool WriteFileIfChanged(const std::filesystem::path& path, std::string_view content) {
    if (ReadWholeFile(path) == content) {
        return false;
    }
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            throw std::runtime_error("cannot write " + temporary.string());
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error && std::filesystem::exists(path)) {
        // Some platforms' rename does not replace an existing file.
        std::filesystem::remove(path, error);
        std::filesystem::rename(temporary, path, error);
    }
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw std::runtime_error("cannot rename " + temporary.string() + " to " + path.string() +
                                 ": " + error.message());
    }
    return true;
}

} // namespace formconv
