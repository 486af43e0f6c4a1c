// The system's own calls behind the seam of Win32Calls.h.
#if defined(_WIN32)

#include "files/Win32Calls.h"

#include <array>

namespace files::win32 {

namespace {

// Other programs may read, write, rename and delete the file meanwhile.
constexpr DWORD Sharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

BOOL createFile(const wchar_t* name, DWORD access, DWORD disposition, DWORD attributes,
                HANDLE* file) {
    *file = ::CreateFileW(name, access, Sharing, nullptr, disposition, attributes, nullptr);
    return *file != INVALID_HANDLE_VALUE ? TRUE : FALSE;
}

BOOL fileType(HANDLE file, DWORD* type) {
    *type = ::GetFileType(file);
    return *type != FILE_TYPE_UNKNOWN || ::GetLastError() == NO_ERROR ? TRUE : FALSE;
}

BOOL fileInformation(HANDLE file, BY_HANDLE_FILE_INFORMATION* information) {
    return ::GetFileInformationByHandle(file, information);
}

BOOL fileSize(HANDLE file, LARGE_INTEGER* size) {
    return ::GetFileSizeEx(file, size);
}

BOOL fileAttributes(const wchar_t* name, DWORD* attributes) {
    *attributes = ::GetFileAttributesW(name);
    return *attributes != INVALID_FILE_ATTRIBUTES ? TRUE : FALSE;
}

BOOL readFile(HANDLE file, void* data, DWORD size, DWORD* got) {
    return ::ReadFile(file, data, size, got, nullptr);
}

BOOL writeFile(HANDLE file, const void* data, DWORD size, DWORD* written) {
    return ::WriteFile(file, data, size, written, nullptr);
}

BOOL flushFileBuffers(HANDLE file) {
    return ::FlushFileBuffers(file);
}

BOOL setEndOfFile(HANDLE file) {
    return ::SetEndOfFile(file);
}

BOOL closeHandle(HANDLE file) {
    return ::CloseHandle(file);
}

BOOL replaceFile(const wchar_t* replaced, const wchar_t* replacement, const wchar_t* backup,
                 DWORD flags) {
    return ::ReplaceFileW(replaced, replacement, backup, flags, nullptr, nullptr);
}

BOOL moveFile(const wchar_t* from, const wchar_t* to, DWORD flags) {
    return ::MoveFileExW(from, to, flags);
}

BOOL deleteFile(const wchar_t* name) {
    return ::DeleteFileW(name);
}

// Calls that not every Windows the program runs on has, looked up: null where they are missing.
template <typename Function> Function lookUp(const wchar_t* library, const char* name) {
    const HMODULE module = ::GetModuleHandleW(library);
    const FARPROC found = module != nullptr ? ::GetProcAddress(module, name) : nullptr;
    // Through void (*)(), which converts to any function pointer without a warning.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

BOOL missing() {
    ::SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return FALSE;
}

// ntdll's, on every Windows NT; no header of the build declares them for the oldest Windows
// the program runs on.
struct IoStatusBlock {
    union {
        LONG status;
        void* pointer;
    };
    ULONG_PTR information;
};
using SetInformationFile = LONG(NTAPI*)(HANDLE, IoStatusBlock*, void*, ULONG, int);
using StatusToError = ULONG(NTAPI*)(LONG);
// What SetFileInformationByHandle sets (Windows Vista's, which the build's headers declare only
// for that Windows and later): its class of information, and the native call's class, which
// takes the same structure.
struct Information {
    int byHandle;
    int native;
};
constexpr Information Basic{.byHandle = 0, .native = 4};
constexpr Information Disposition{.byHandle = 4, .native = 13};

// FILE_BASIC_INFO, FILE_BASIC_INFORMATION.
struct BasicInformation {
    LARGE_INTEGER creationTime;
    LARGE_INTEGER lastAccessTime;
    LARGE_INTEGER lastWriteTime;
    LARGE_INTEGER changeTime;
    DWORD attributes;
};

// FILE_DISPOSITION_INFO, FILE_DISPOSITION_INFORMATION.
struct DispositionInformation {
    BOOLEAN deleteFile;
};

// Kernel32's from Windows Vista; before, the native call.
using SetInformationByHandle = BOOL(WINAPI*)(HANDLE, int, void*, DWORD);

BOOL setInformation(HANDLE file, Information information, void* data, DWORD size) {
    static const auto byHandle =
        lookUp<SetInformationByHandle>(L"kernel32.dll", "SetFileInformationByHandle");
    if (byHandle != nullptr) {
        return byHandle(file, information.byHandle, data, size);
    }
    static const auto setNative = lookUp<SetInformationFile>(L"ntdll.dll", "NtSetInformationFile");
    static const auto toError = lookUp<StatusToError>(L"ntdll.dll", "RtlNtStatusToDosError");
    if (setNative == nullptr || toError == nullptr) {
        return missing();
    }
    IoStatusBlock status{};
    const LONG result = setNative(file, &status, data, size, information.native);
    if (result < 0) {
        ::SetLastError(toError(result));
        return FALSE;
    }
    return TRUE;
}

BOOL setFileAttributes(HANDLE file, DWORD attributes) {
    // Times of 0 stay as they are.
    BasicInformation basic{};
    basic.attributes = attributes;
    return setInformation(file, Basic, &basic, sizeof basic);
}

BOOL deleteWhenClosed(HANDLE file, BOOL remove) {
    DispositionInformation disposition{.deleteFile = static_cast<BOOLEAN>(remove != FALSE)};
    return setInformation(file, Disposition, &disposition, sizeof disposition);
}

BOOL reparseTag(const wchar_t* name, DWORD* tag) {
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW(name, &found);
    if (search == INVALID_HANDLE_VALUE) {
        return FALSE;
    }
    ::FindClose(search);
    *tag = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? found.dwReserved0 : 0;
    return TRUE;
}

using FinalPathName = DWORD(WINAPI*)(HANDLE, wchar_t*, DWORD, DWORD);

BOOL finalPath(HANDLE file, std::wstring* path) {
    static const auto finalPathName =
        lookUp<FinalPathName>(L"kernel32.dll", "GetFinalPathNameByHandleW");
    if (finalPathName == nullptr) {
        return missing();
    }
    // FILE_NAME_NORMALIZED | VOLUME_NAME_DOS: the long names, from a drive letter.
    constexpr DWORD Flags = 0;
    path->resize(MAX_PATH);
    // The length without the terminating null, or, where the path is longer, the size it needs.
    for (;;) {
        const DWORD length =
            finalPathName(file, path->data(), static_cast<DWORD>(path->size()), Flags);
        if (length == 0) {
            return FALSE;
        }
        if (length < path->size()) {
            path->resize(length);
            return TRUE;
        }
        path->resize(length);
    }
}

BOOL volumeFlags(const wchar_t* name, DWORD* flags) {
    // A volume's name is short: a drive, or a folder that a volume is mounted on.
    std::array<wchar_t, MAX_PATH + 1> volume{};
    return ::GetVolumePathNameW(name, volume.data(), static_cast<DWORD>(volume.size())) != FALSE &&
                   ::GetVolumeInformationW(volume.data(), nullptr, 0, nullptr, nullptr, flags,
                                           nullptr, 0) != FALSE
               ? TRUE
               : FALSE;
}

BOOL fullPathName(const wchar_t* name, std::wstring* full) {
    const DWORD size = ::GetFullPathNameW(name, 0, nullptr, nullptr);
    if (size == 0) {
        return FALSE;
    }
    full->resize(size);
    const DWORD length = ::GetFullPathNameW(name, size, full->data(), nullptr);
    if (length == 0 || length >= size) {
        return FALSE;
    }
    full->resize(length);
    return TRUE;
}

BOOL wait(DWORD milliseconds) {
    ::Sleep(milliseconds);
    return TRUE;
}

BOOL clock(DWORD* milliseconds) {
    *milliseconds = ::GetTickCount();
    return TRUE;
}

} // namespace

Calls& calls() {
    static Calls calls{
        .createFile = &createFile,
        .fileType = &fileType,
        .fileInformation = &fileInformation,
        .fileSize = &fileSize,
        .fileAttributes = &fileAttributes,
        .setFileAttributes = &setFileAttributes,
        .reparseTag = &reparseTag,
        .finalPath = &finalPath,
        .readFile = &readFile,
        .writeFile = &writeFile,
        .flushFileBuffers = &flushFileBuffers,
        .setEndOfFile = &setEndOfFile,
        .closeHandle = &closeHandle,
        .replaceFile = &replaceFile,
        .moveFile = &moveFile,
        .deleteFile = &deleteFile,
        .deleteWhenClosed = &deleteWhenClosed,
        .volumeFlags = &volumeFlags,
        .fullPathName = &fullPathName,
        .wait = &wait,
        .clock = &clock,
    };
    return calls;
}

} // namespace files::win32

#endif
