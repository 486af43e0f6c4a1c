// The system calls that the file layer makes on Windows, each in the one shape it uses: they
// return FALSE with the error in GetLastError when they fail. Every call of a save and of a
// read goes through calls(), so that a test can fail any of them, at any point, with any
// error (tests/files/SystemCallFaults.h), and play what the system cannot be made to do on
// demand: ReplaceFileW's partial failures, a delete refused, a file held for long.
#pragma once

#if defined(_WIN32)

#include <string>

#include <windows.h>

namespace files::win32 {

struct Calls {
    // CreateFileW, sharing the file for reading, writing and deleting.
    BOOL(*createFile)
    (const wchar_t* name, DWORD access, DWORD disposition, DWORD attributes, HANDLE* file);
    // GetFileType; FALSE where it cannot tell.
    BOOL (*fileType)(HANDLE file, DWORD* type);
    BOOL (*fileInformation)(HANDLE file, BY_HANDLE_FILE_INFORMATION* information);
    BOOL (*fileSize)(HANDLE file, LARGE_INTEGER* size);
    // GetFileAttributesW: the name's own, not those of a file that a link leads to.
    BOOL (*fileAttributes)(const wchar_t* name, DWORD* attributes);
    // The attributes of the handle's file (SetFileInformationByHandle, FileBasicInfo; the
    // native call where that is missing): also of a file that is to be deleted when closed,
    // which no open by name can reach.
    BOOL (*setFileAttributes)(HANDLE file, DWORD attributes);
    // The reparse tag of the name's own file, as its folder lists it (FindFirstFileW's
    // dwReserved0, on every Windows NT): 0 where the file is no reparse point.
    BOOL (*reparseTag)(const wchar_t* name, DWORD* tag);
    // The path of the file that the handle has open, as the system found it, links followed
    // (GetFinalPathNameByHandleW, looked up: Windows Vista and later).
    BOOL (*finalPath)(HANDLE file, std::wstring* path);
    BOOL (*readFile)(HANDLE file, void* data, DWORD size, DWORD* got);
    BOOL (*writeFile)(HANDLE file, const void* data, DWORD size, DWORD* written);
    BOOL (*flushFileBuffers)(HANDLE file);
    BOOL (*setEndOfFile)(HANDLE file);
    BOOL (*closeHandle)(HANDLE file);
    BOOL(*replaceFile)
    (const wchar_t* replaced, const wchar_t* replacement, const wchar_t* backup, DWORD flags);
    // MoveFileExW.
    BOOL (*moveFile)(const wchar_t* from, const wchar_t* to, DWORD flags);
    BOOL (*deleteFile)(const wchar_t* name);
    // Has the file of the handle removed once its last handle is closed, or, with `remove`
    // FALSE, kept again: the handle's right to delete the file is all it takes
    // (SetFileInformationByHandle, FileDispositionInfo; the native call where that is missing).
    // While it is to be removed, no new handle can be opened to it.
    BOOL (*deleteWhenClosed)(HANDLE file, BOOL remove);
    // The file system flags of the volume that holds the name (GetVolumePathNameW, then
    // GetVolumeInformationW).
    BOOL (*volumeFlags)(const wchar_t* name, DWORD* flags);
    // GetFullPathNameW.
    BOOL (*fullPathName)(const wchar_t* name, std::wstring* full);
    // Sleep, while another program holds a file.
    BOOL (*wait)(DWORD milliseconds);
    // GetTickCount: milliseconds since the system started, for how long to wait.
    BOOL (*clock)(DWORD* milliseconds);
};

// The calls in use: the system's own unless a test has swapped some.
Calls& calls();

} // namespace files::win32

#endif
