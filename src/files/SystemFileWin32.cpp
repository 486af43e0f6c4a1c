// The file calls on Windows that a read needs, and that a save shares: CreateFileW and its kin,
// errors from GetLastError with the system's own texts, every call through the seam of
// Win32Calls.h.
#if defined(_WIN32)

#include "files/SystemFile.h"
#include "files/Win32Calls.h"
#include "files/Win32File.h"
#include "files/WindowsError.h"

#include <algorithm>

namespace files::system {

namespace {

// ReadFile and WriteFile take a DWORD count; larger requests go in pieces.
constexpr std::size_t MaxChunk = 1U << 30U;

} // namespace

std::error_code lastError() {
    return makeError(::GetLastError());
}

std::error_code makeError(DWORD code) {
    return {static_cast<int>(code), windowsCategory()};
}

std::wstring systemName(const std::filesystem::path& name) {
    const std::wstring& text = name.native();
    constexpr std::wstring_view Long = L"\\\\?\\";
    if (text.size() < MAX_PATH || text.starts_with(Long)) {
        return text;
    }
    std::wstring full;
    // A name that cannot be made whole is passed as it is: the system then says why.
    if (sys().fullPathName(text.c_str(), &full) == FALSE) {
        return text;
    }
    if (full.starts_with(Long) || full.starts_with(L"\\\\.\\")) {
        return full;
    }
    // \\server\share\folder\file → \\?\UNC\server\share\folder\file
    if (full.starts_with(L"\\\\")) {
        return std::wstring(Long) + L"UNC" + full.substr(1);
    }
    return std::wstring(Long) + full;
}

HANDLE openDiskFile(const std::wstring& name, DWORD access, DWORD disposition,
                    std::error_code& error, bool& notAFile) {
    notAFile = false;
    HANDLE file = INVALID_HANDLE_VALUE;
    if (sys().createFile(name.c_str(), access, disposition, FILE_ATTRIBUTE_NORMAL, &file) ==
        FALSE) {
        error = lastError();
        return INVALID_HANDLE_VALUE;
    }
    DWORD type = FILE_TYPE_UNKNOWN;
    if (sys().fileType(file, &type) == FALSE) {
        error = lastError();
    } else if (type != FILE_TYPE_DISK) {
        error = makeError(ERROR_NOT_SUPPORTED);
        notAFile = true;
    }
    if (error) {
        sys().closeHandle(file);
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

Handle openForReading(const std::filesystem::path& name, std::optional<std::uint64_t>& size,
                      std::error_code& error) {
    bool notAFile = false;
    const HANDLE file =
        openDiskFile(systemName(name), GENERIC_READ, OPEN_EXISTING, error, notAFile);
    if (file == INVALID_HANDLE_VALUE) {
        return NoHandle;
    }
    LARGE_INTEGER bytes{};
    if (sys().fileSize(file, &bytes) == FALSE) {
        error = lastError();
        sys().closeHandle(file);
        return NoHandle;
    }
    size = static_cast<std::uint64_t>(bytes.QuadPart);
    return fromHandle(file);
}

bool close(Handle handle, std::error_code& error) {
    if (sys().closeHandle(toHandle(handle)) == FALSE) {
        error = lastError();
        return false;
    }
    return true;
}

std::ptrdiff_t read(Handle handle, char* data, std::size_t size, std::error_code& error) {
    const auto chunk = static_cast<DWORD>(std::min(size, MaxChunk));
    DWORD got = 0;
    if (sys().readFile(toHandle(handle), data, chunk, &got) == FALSE) {
        error = lastError();
        return -1;
    }
    return static_cast<std::ptrdiff_t>(got);
}

std::ptrdiff_t write(Handle handle, const char* data, std::size_t size, std::error_code& error) {
    const auto chunk = static_cast<DWORD>(std::min(size, MaxChunk));
    DWORD written = 0;
    if (sys().writeFile(toHandle(handle), data, chunk, &written) == FALSE) {
        error = lastError();
        return -1;
    }
    return static_cast<std::ptrdiff_t>(written);
}

bool nothingToGiveNow(std::error_code /*error*/) {
    // Only disk files are opened here, and they always give what they have.
    return false;
}

std::error_code writeTookNothing() {
    return makeError(ERROR_WRITE_FAULT);
}

} // namespace files::system

#endif
