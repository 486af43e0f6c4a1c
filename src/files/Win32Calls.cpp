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

BOOL setFileAttributes(const wchar_t* name, DWORD attributes) {
    return ::SetFileAttributesW(name, attributes);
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

// ntdll's, on every Windows NT; no header of the build declares them for the oldest Windows
// the program runs on, so they are looked up.
struct IoStatusBlock {
    union {
        LONG status;
        void* pointer;
    };
    ULONG_PTR information;
};
using SetInformationFile = LONG(NTAPI*)(HANDLE, IoStatusBlock*, void*, ULONG, int);
using StatusToError = ULONG(NTAPI*)(LONG);
constexpr int FileDispositionInformation = 13;

template <typename Function> Function fromNtdll(const char* name) {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    const FARPROC found = ntdll != nullptr ? ::GetProcAddress(ntdll, name) : nullptr;
    // Through void (*)(), which converts to any function pointer without a warning.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

BOOL deleteWhenClosed(HANDLE file) {
    static const auto setInformation = fromNtdll<SetInformationFile>("NtSetInformationFile");
    static const auto toError = fromNtdll<StatusToError>("RtlNtStatusToDosError");
    if (setInformation == nullptr || toError == nullptr) {
        ::SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return FALSE;
    }
    IoStatusBlock status{};
    BOOLEAN remove = TRUE;
    const LONG result =
        setInformation(file, &status, &remove, sizeof remove, FileDispositionInformation);
    if (result < 0) {
        ::SetLastError(toError(result));
        return FALSE;
    }
    return TRUE;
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
