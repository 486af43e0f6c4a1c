// The few operating-system file calls the text streams need; one implementation per platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace numbertable::detail {

// An open file handle (a descriptor or a Windows HANDLE) that remembers its first error.
//
// A file opened for writing is, where it can be, a new file beside the one named: commit()
// flushes it to the disk and puts it in place of the named file in one step, and closing it
// in any other way removes it, so the named file is either as it was or holds everything
// written. Where no such file can take the named one's place (a device, a file with other
// hard links, a folder in which no file can be made), the named file itself is truncated and
// written, as a plain open would.
class OsFile {
public:
    OsFile() = default;
    OsFile(const OsFile&) = delete;
    OsFile& operator=(const OsFile&) = delete;
    // Closes the file; a new file that was not committed is removed.
    ~OsFile();

    // Opens the file to write the named file's new contents. Refused as the named file itself
    // would refuse them: missing rights, a read-only file, a folder, a pipe or a socket.
    bool openForWriting(const std::filesystem::path& name);
    // Opens an existing file for reading, shared with other readers and writers. A regular
    // file is read up to the size it had when it was opened; a device that has nothing to
    // give ends the input rather than waiting.
    bool openForReading(const std::filesystem::path& name);
    bool isOpen() const { return handle_ != InvalidHandle; }

    // Hands all bytes to the system, in one call unless the system takes fewer.
    bool writeAll(const char* data, std::size_t size);
    // Reads up to capacity bytes; 0 means the end of the input or an error (see error()).
    std::size_t readSome(char* data, std::size_t capacity);
    // Ends a write that is complete: flushes a new file to the disk and puts it in place.
    bool commit();
    // Closes without committing: a new file is removed, the named file stays as it was.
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
    static constexpr std::uint64_t Unlimited = UINT64_MAX;
    std::intptr_t handle_ = InvalidHandle;
    std::error_code error_;
    // What may still be read: a regular file's size when it was opened.
    std::uint64_t unread_ = Unlimited;
    // While a replacement is written: the file it replaces and the new file's own name.
    std::filesystem::path target_;
    std::filesystem::path replacement_;
};

// The two system calls that move a file's bytes. Tests swap them for ones that fail in ways
// the system cannot be made to fail on demand: a read error part-way, a write that takes no
// bytes.
struct ByteCalls {
    // The number of bytes moved, or -1 with the system's error in `error`.
    using Read = std::ptrdiff_t (*)(std::intptr_t handle, char* data, std::size_t size,
                                    std::error_code& error);
    using Write = std::ptrdiff_t (*)(std::intptr_t handle, const char* data, std::size_t size,
                                     std::error_code& error);
    Read read;
    Write write;
};

// The calls OsFile makes: the system's own unless a test has swapped them.
ByteCalls& byteCalls();

// A name for a new file in the same folder as target, made from its name and a number that
// differs from call to call: ".table.txt.1a2b3c.tmp", hidden on POSIX systems.
std::filesystem::path replacementName(const std::filesystem::path& target);

} // namespace numbertable::detail
