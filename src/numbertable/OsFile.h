// The few operating-system file calls the text streams need; one implementation per platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace numbertable::detail {

// An open file handle (a descriptor or a Windows HANDLE) that remembers its first error.
class OsFile {
public:
    OsFile() = default;
    OsFile(const OsFile&) = delete;
    OsFile& operator=(const OsFile&) = delete;
    ~OsFile();

    // Creates or truncates the file for writing, shared with other readers and writers.
    bool openForWriting(const std::filesystem::path& name);
    // Opens an existing file for reading, shared with other readers and writers.
    bool openForReading(const std::filesystem::path& name);
    bool isOpen() const { return handle_ != InvalidHandle; }

    // Hands all bytes to the system, in one call unless the system takes fewer.
    bool writeAll(const char* data, std::size_t size);
    // Reads up to capacity bytes; 0 means end of file or an error (see error()).
    std::size_t readSome(char* data, std::size_t capacity);
    bool close();

    std::error_code error() const { return error_; }

private:
    void recordError(std::error_code code) {
        if (!error_) {
            error_ = code;
        }
    }

    // Both a failed open() and INVALID_HANDLE_VALUE are -1.
    static constexpr std::intptr_t InvalidHandle = -1;
    std::intptr_t handle_ = InvalidHandle;
    std::error_code error_;
};

} // namespace numbertable::detail
