// A file opened to read it.
#pragma once

#include "files/Handle.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace files {

// An open file that remembers its first error. Shared with other readers and writers.
class FileReader {
public:
    FileReader() = default;
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;
    ~FileReader();

    // Opens an existing file. A regular file is read up to the size it had when it was
    // opened, or, if it said it had none (as the files of /proc do), up to ZeroSizeReadLimit;
    // a device that has nothing to give ends the input rather than waiting. A pipe or a socket
    // is refused. A program that holds a lease on the file is waited for, a moment.
    bool open(const std::filesystem::path& name);
    bool isOpen() const { return handle_ != NoHandle; }

    // Reads up to capacity bytes; 0 means the end of the input or an error (see error()).
    std::size_t readSome(char* data, std::size_t capacity);
    bool close();

    std::error_code error() const { return error_; }

    // How much a file that reports no size is read at most, so that one that never ends
    // cannot hold its reader.
    static constexpr std::uint64_t ZeroSizeReadLimit = std::uint64_t{1} << 20U;

private:
    static constexpr std::uint64_t Unlimited = UINT64_MAX;

    Handle handle_ = NoHandle;
    std::error_code error_;
    // What may still be read.
    std::uint64_t unread_ = Unlimited;
};

} // namespace files
