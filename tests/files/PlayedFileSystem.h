// Files and file systems of Windows users that Wine cannot make, played through the seam of
// files/Win32Calls.h: reparse points of each kind, a name that leads to another file, shares
// on which ReplaceFileW is refused, a Windows without GetFinalPathNameByHandleW. The name
// saved to is a file "table.txt"; the one a link leads to, "target.txt" beside it.
#pragma once

#if defined(_WIN32)

#include "SystemCallFaults.h"

#include <string>
#include <string_view>

#include <windows.h>

namespace files::test {

// A sync client's wishes for a file: always kept on this device, or only in the cloud.
inline constexpr DWORD AttributePinned = 0x00080000;
inline constexpr DWORD AttributeUnpinned = 0x00100000;
// The first tag of the cloud files API's (OneDrive's, and other sync clients'); WOF's, which
// CompactOS and compressed system files have; a tag of another vendor's, which is no link.
inline constexpr DWORD TagCloud = 0x9000001A;
inline constexpr DWORD TagCloudOther = 0x9000301A;
inline constexpr DWORD TagWof = 0x80000017;
inline constexpr DWORD TagUnknown = 0x00001234;

inline constexpr std::wstring_view PlayedName = L"table.txt";
inline constexpr std::wstring_view PlayedTarget = L"target.txt";

struct Played {
    // The old file is a reparse point of this tag (0: none), with these attributes besides.
    DWORD tag = 0;
    DWORD attributes = 0;
    // The name leads to another file, target.txt: the system says so of the file opened.
    bool leadsElsewhere = false;
    // The system cannot say which file a handle has open, as before Windows Vista.
    bool noFinalPath = false;
    // ReplaceFileW refuses every request with this error; ERROR_ACCESS_DENIED only those that
    // carry the old file's security over (without REPLACEFILE_IGNORE_ACL_ERRORS), as where
    // the user may not change permissions. 0: none.
    DWORD replaceRefusal = 0;
};

// Whether the name is the one saved to.
inline bool isPlayedName(std::wstring_view name) {
    return name.ends_with(std::wstring(L"\\") + std::wstring(PlayedName));
}

// Plays the files, on top of the calls in use. A SystemCallFaults object made before puts the
// calls back.
inline void play(const Played& played) {
    static Played now;
    static SystemCalls below;
    now = played;
    below = systemCalls();
    SystemCalls& calls = systemCalls();
    if (now.tag != 0) {
        calls.fileAttributes = [](const wchar_t* name, DWORD* attributes) {
            const BOOL found = below.fileAttributes(name, attributes);
            if (found != FALSE && isPlayedName(name)) {
                *attributes |= FILE_ATTRIBUTE_REPARSE_POINT | now.attributes;
            }
            return found;
        };
        calls.reparseTag = [](const wchar_t* name, DWORD* tag) {
            const BOOL found = below.reparseTag(name, tag);
            if (found != FALSE && isPlayedName(name)) {
                *tag = now.tag;
            }
            return found;
        };
    }
    if (now.noFinalPath) {
        calls.finalPath = [](HANDLE /*file*/, std::wstring* /*path*/) {
            ::SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
            return FALSE;
        };
    } else if (now.leadsElsewhere) {
        calls.finalPath = [](HANDLE file, std::wstring* path) {
            const BOOL found = below.finalPath(file, path);
            if (found != FALSE && isPlayedName(*path)) {
                path->replace(path->size() - PlayedName.size(), std::wstring::npos, PlayedTarget);
            }
            return found;
        };
    }
    if (now.replaceRefusal != 0) {
        calls.replaceFile = [](const wchar_t* replaced, const wchar_t* replacement,
                               const wchar_t* backup, DWORD flags) {
            constexpr DWORD IgnoringSecurity = 0x4; // REPLACEFILE_IGNORE_ACL_ERRORS
            if (now.replaceRefusal == ERROR_ACCESS_DENIED && (flags & IgnoringSecurity) != 0) {
                return below.replaceFile(replaced, replacement, backup, flags);
            }
            ::SetLastError(now.replaceRefusal);
            return FALSE;
        };
    }
}

} // namespace files::test

#endif
