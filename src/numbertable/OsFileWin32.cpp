// OsFile on Windows: CreateFileW/ReadFile/WriteFile/CloseHandle, errors from GetLastError
// with the system's own messages.
#if defined(_WIN32)

#include "numbertable/OsFile.h"
#include "numbertable/WindowsError.h"

#include <algorithm>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace numbertable::detail {

namespace {

std::error_code lastError() {
    return {static_cast<int>(::GetLastError()), windowsCategory()};
}

HANDLE toHandle(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// ReadFile and WriteFile take a DWORD count; larger requests go in pieces.
constexpr std::size_t MaxChunk = 1U << 30U;

} // namespace

OsFile::~OsFile() {
    if (isOpen()) {
        ::CloseHandle(toHandle(handle_));
    }
}

bool OsFile::openForWriting(const std::filesystem::path& name) {
    const HANDLE file = ::CreateFileW(name.c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        recordError(lastError());
        return false;
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
    return true;
}

bool OsFile::openForReading(const std::filesystem::path& name) {
    const HANDLE file = ::CreateFileW(name.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        recordError(lastError());
        return false;
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
    return true;
}

bool OsFile::writeAll(const char* data, std::size_t size) {
    while (size > 0) {
        const auto chunk = static_cast<DWORD>(std::min(size, MaxChunk));
        DWORD written = 0;
        if (::WriteFile(toHandle(handle_), data, chunk, &written, nullptr) == FALSE) {
            recordError(lastError());
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

std::size_t OsFile::readSome(char* data, std::size_t capacity) {
    const auto chunk = static_cast<DWORD>(std::min(capacity, MaxChunk));
    DWORD got = 0;
    if (::ReadFile(toHandle(handle_), data, chunk, &got, nullptr) == FALSE) {
        recordError(lastError());
        return 0;
    }
    return got;
}

bool OsFile::close() {
    const HANDLE file = toHandle(handle_);
    handle_ = InvalidHandle;
    if (::CloseHandle(file) == FALSE) {
        recordError(lastError());
        return false;
    }
    return true;
}

} // namespace numbertable::detail

#endif
