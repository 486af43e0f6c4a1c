// OsFile on Windows: CreateFileW/ReadFile/WriteFile/CloseHandle, errors from GetLastError
// with the system's own messages; a save writes a new file beside the old one and moves it
// over the old one.
#if defined(_WIN32)

#include "numbertable/OsFile.h"
#include "numbertable/WindowsError.h"

#include <algorithm>

#include <windows.h>

namespace numbertable::detail {

namespace {

std::error_code lastError() {
    return {static_cast<int>(::GetLastError()), windowsCategory()};
}

std::error_code makeError(DWORD code) {
    return {static_cast<int>(code), windowsCategory()};
}

HANDLE toHandle(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// Other programs may read, write, rename and delete the file meanwhile.
constexpr DWORD Sharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// ReadFile and WriteFile take a DWORD count; larger requests go in pieces.
constexpr std::size_t MaxChunk = 1U << 30U;

// Opens a file, and refuses what is no file on a disk: a pipe, a console, NUL or a port would
// have the program wait for a peer or write into nothing.
HANDLE openDiskFile(const std::filesystem::path& name, DWORD access, DWORD disposition,
                    std::error_code& error) {
    const HANDLE file = ::CreateFileW(name.c_str(), access, Sharing, nullptr, disposition,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = lastError();
        return file;
    }
    if (::GetFileType(file) != FILE_TYPE_DISK) {
        error = makeError(ERROR_NOT_SUPPORTED);
        ::CloseHandle(file);
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

// The attributes that the new file takes over from the one it replaces; a new file gets
// normal attributes. A read-only file is refused before this.
DWORD attributesToKeep(DWORD attributes) {
    const DWORD kept = attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                     FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    return kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL;
}

// Whether a new file can take the place of the one open in `existing`: not if the file has
// other names (a hard link), which would keep the old contents, nor if the name is a link of
// the file system, which would be replaced instead of the file it leads to.
bool replaceable(const std::filesystem::path& name, HANDLE existing, DWORD& attributes) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (::GetFileInformationByHandle(existing, &information) == FALSE ||
        information.nNumberOfLinks != 1) {
        return false;
    }
    const DWORD own = ::GetFileAttributesW(name.c_str());
    if (own == INVALID_FILE_ATTRIBUTES || (own & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return false;
    }
    attributes = attributesToKeep(information.dwFileAttributes);
    return true;
}

std::ptrdiff_t systemRead(std::intptr_t handle, char* data, std::size_t size,
                          std::error_code& error) {
    const auto chunk = static_cast<DWORD>(std::min(size, MaxChunk));
    DWORD got = 0;
    if (::ReadFile(toHandle(handle), data, chunk, &got, nullptr) == FALSE) {
        error = lastError();
        return -1;
    }
    return static_cast<std::ptrdiff_t>(got);
}

std::ptrdiff_t systemWrite(std::intptr_t handle, const char* data, std::size_t size,
                           std::error_code& error) {
    const auto chunk = static_cast<DWORD>(std::min(size, MaxChunk));
    DWORD written = 0;
    if (::WriteFile(toHandle(handle), data, chunk, &written, nullptr) == FALSE) {
        error = lastError();
        return -1;
    }
    return static_cast<std::ptrdiff_t>(written);
}

} // namespace

ByteCalls& byteCalls() {
    static ByteCalls calls{&systemRead, &systemWrite};
    return calls;
}

OsFile::~OsFile() {
    if (isOpen()) {
        close();
    }
}

bool OsFile::openForWriting(const std::filesystem::path& name) {
    // The existing file is opened without being truncated: to learn what it is, and to have
    // the open refuse what it would refuse (a read-only file, a folder, a file in use).
    std::error_code error;
    HANDLE existing = openDiskFile(name, GENERIC_WRITE, OPEN_EXISTING, error);
    if (existing == INVALID_HANDLE_VALUE && error.value() != ERROR_FILE_NOT_FOUND) {
        recordError(error);
        return false;
    }
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
    if (existing == INVALID_HANDLE_VALUE || replaceable(name, existing, attributes)) {
        // Names taken by other saves are skipped; a few tries are plenty.
        constexpr int Attempts = 16;
        for (int attempt = 0; attempt < Attempts; ++attempt) {
            replacement_ = replacementName(name);
            const HANDLE file = ::CreateFileW(replacement_.c_str(), GENERIC_WRITE, Sharing, nullptr,
                                              CREATE_NEW, attributes, nullptr);
            if (file != INVALID_HANDLE_VALUE) {
                if (existing != INVALID_HANDLE_VALUE) {
                    ::CloseHandle(existing);
                }
                handle_ = reinterpret_cast<std::intptr_t>(file);
                target_ = name;
                return true;
            }
            if (::GetLastError() != ERROR_FILE_EXISTS) {
                break;
            }
        }
        replacement_.clear();
    }

    // Written in place, as a plain open would: a file with other names, a folder in which no
    // new file can be made.
    if (existing == INVALID_HANDLE_VALUE) {
        existing = openDiskFile(name, GENERIC_WRITE, CREATE_ALWAYS, error);
        if (existing == INVALID_HANDLE_VALUE) {
            recordError(error);
            return false;
        }
    } else if (::SetEndOfFile(existing) == FALSE) {
        // Just opened, the file pointer is at the start: this truncates.
        recordError(lastError());
        ::CloseHandle(existing);
        return false;
    }
    handle_ = reinterpret_cast<std::intptr_t>(existing);
    return true;
}

bool OsFile::openForReading(const std::filesystem::path& name) {
    std::error_code error;
    const HANDLE file = openDiskFile(name, GENERIC_READ, OPEN_EXISTING, error);
    if (file == INVALID_HANDLE_VALUE) {
        recordError(error);
        return false;
    }
    // What another program appends while this one reads is not read: a file that keeps
    // growing would otherwise never end.
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(file, &size) == FALSE) {
        recordError(lastError());
        ::CloseHandle(file);
        return false;
    }
    unread_ = static_cast<std::uint64_t>(size.QuadPart);
    handle_ = reinterpret_cast<std::intptr_t>(file);
    return true;
}

bool OsFile::writeAll(const char* data, std::size_t size) {
    while (size > 0) {
        std::error_code error;
        const std::ptrdiff_t written = byteCalls().write(handle_, data, size, error);
        if (written <= 0) {
            // A write that takes nothing would take nothing again: end here instead of looping.
            recordError(written < 0 ? error : makeError(ERROR_WRITE_FAULT));
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

std::size_t OsFile::readSome(char* data, std::size_t capacity) {
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, unread_));
    if (wanted == 0) {
        return 0;
    }
    std::error_code error;
    const std::ptrdiff_t got = byteCalls().read(handle_, data, wanted, error);
    if (got < 0) {
        recordError(error);
        return 0;
    }
    unread_ -= static_cast<std::uint64_t>(got);
    return static_cast<std::size_t>(got);
}

bool OsFile::commit() {
    if (replacement_.empty()) {
        return close();
    }
    const HANDLE file = toHandle(handle_);
    handle_ = InvalidHandle;
    // On the disk before it takes the old file's place: after a crash the name holds the old
    // bytes or the new ones, never a file whose bytes did not arrive.
    bool done = ::FlushFileBuffers(file) != FALSE;
    if (!done) {
        recordError(lastError());
    }
    if (::CloseHandle(file) == FALSE && done) {
        recordError(lastError());
        done = false;
    }
    if (done && ::MoveFileExW(replacement_.c_str(), target_.c_str(),
                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == FALSE) {
        recordError(lastError());
        done = false;
    }
    if (!done) {
        ::DeleteFileW(replacement_.c_str());
    }
    replacement_.clear();
    return done;
}

bool OsFile::close() {
    const HANDLE file = toHandle(handle_);
    handle_ = InvalidHandle;
    const bool closed = ::CloseHandle(file) != FALSE;
    if (!closed) {
        recordError(lastError());
    }
    if (!replacement_.empty()) {
        ::DeleteFileW(replacement_.c_str());
        replacement_.clear();
    }
    return closed;
}

} // namespace numbertable::detail

#endif
