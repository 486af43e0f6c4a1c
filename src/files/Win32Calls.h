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
    BOOL (*fileAttributes)(const wchar_t* name, DWORD* attributes);
    BOOL (*setFileAttributes)(const wchar_t* name, DWORD attributes);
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
    // Has the file of the handle removed once its last handle is closed: the handle's right to
    // delete the file is all it takes (NtSetInformationFile, FileDispositionInformation).
    BOOL (*deleteWhenClosed)(HANDLE file);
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
