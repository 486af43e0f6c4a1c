// What the Windows implementation's two halves share: errors as error codes, handles as the
// layer's, names as the system takes them, and the opening of a file on a disk. Internal to
// the file layer.
#pragma once

#if defined(_WIN32)

#include "files/Handle.h"
#include "files/Win32Calls.h"

#include <filesystem>
#include <string>
#include <system_error>

#include <windows.h>

namespace files::system {

inline const win32::Calls& sys() {
    return win32::calls();
}

std::error_code lastError();
std::error_code makeError(DWORD code);

inline HANDLE toHandle(Handle handle) {
    return reinterpret_cast<HANDLE>(handle);
}

inline Handle fromHandle(HANDLE handle) {
    return reinterpret_cast<Handle>(handle);
}

// The name as the system takes it, whatever its length: a path as long as MAX_PATH or longer
// in its \\?\ form, which every Windows NT takes up to 32,767 characters, also where long paths
// are not enabled; a shorter one as it is, as every program passes it (so that a device's name
// such as NUL stays the device's).
std::wstring systemName(const std::filesystem::path& name);

// Opens a file, and refuses what is no file on a disk: a pipe, a console, NUL or a port would
// have the program wait for a peer or write into nothing. INVALID_HANDLE_VALUE and `error`
// when it cannot; `notAFile` then says whether that is why.
HANDLE openDiskFile(const std::wstring& name, DWORD access, DWORD disposition,
                    std::error_code& error, bool& notAFile);

} // namespace files::system

#endif
