// The file calls on Windows: CreateFileW and its kin, errors from GetLastError with the
// system's own texts. ReplaceFileW puts a new file in place of an old one and keeps what the
// old one was (its security, attributes, creation time, streams); where it cannot, the old
// file is written in place.
#if defined(_WIN32)

#include "files/OsFile.h"
#include "files/SystemFile.h"
#include "files/WindowsError.h"

#include <algorithm>
#include <array>

#include <windows.h>

namespace files::system {

namespace {

std::error_code lastError() {
    return {static_cast<int>(::GetLastError()), windowsCategory()};
}

std::error_code makeError(DWORD code) {
    return {static_cast<int>(code), windowsCategory()};
}

HANDLE toHandle(Handle handle) {
    return reinterpret_cast<HANDLE>(handle);
}

Handle fromHandle(HANDLE handle) {
    return reinterpret_cast<Handle>(handle);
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

// Opens the existing file for writing, and with the right to delete it where that is
// granted and no other program keeps it open without letting it be deleted: ReplaceFileW
// needs both. `deletable` says which.
HANDLE openExisting(const std::filesystem::path& name, bool& deletable, std::error_code& error) {
    HANDLE file = openDiskFile(name, GENERIC_WRITE | DELETE, OPEN_EXISTING, error);
    deletable = file != INVALID_HANDLE_VALUE;
    if (!deletable &&
        (error.value() == ERROR_ACCESS_DENIED || error.value() == ERROR_SHARING_VIOLATION)) {
        // Refused as a plain open for writing would refuse it, or written in place.
        error.clear();
        file = openDiskFile(name, GENERIC_WRITE, OPEN_EXISTING, error);
    }
    return file;
}

// Whether the system is only holding the file for a moment: a virus scanner or an indexer
// that opened the file just written, or another program that has the old one open.
bool inUse(DWORD code) {
    return code == ERROR_SHARING_VIOLATION || code == ERROR_ACCESS_DENIED ||
           code == ERROR_LOCK_VIOLATION || code == ERROR_UNABLE_TO_REMOVE_REPLACED ||
           code == ERROR_UNABLE_TO_MOVE_REPLACEMENT;
}

// ReplaceFileW carries the old file's security over to the new one, and fails if it cannot.
// A volume that keeps no security (FAT, some network shares) has none to carry over.
DWORD replaceFlags(const std::filesystem::path& target) {
    std::array<wchar_t, MAX_PATH + 1> volume{};
    DWORD features = 0;
    if (::GetVolumePathNameW(target.c_str(), volume.data(), static_cast<DWORD>(volume.size())) ==
            FALSE ||
        ::GetVolumeInformationW(volume.data(), nullptr, 0, nullptr, nullptr, &features, nullptr,
                                0) == FALSE) {
        return 0;
    }
    return (features & FILE_PERSISTENT_ACLS) != 0 ? 0 : REPLACEFILE_IGNORE_MERGE_ERRORS;
}

// Puts the new file in the target's place: ERROR_SUCCESS, or why not. Whether the old file may
// be deleted now (another program may hold it without sharing that) is asked first: some
// implementations of ReplaceFileW leave a file of their own behind when they find it out.
DWORD moveOnce(const std::filesystem::path& newFile, const std::filesystem::path& target,
               bool replacing, DWORD flags) {
    if (!replacing) {
        return ::MoveFileExW(newFile.c_str(), target.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE
                   ? ERROR_SUCCESS
                   : ::GetLastError();
    }
    const HANDLE old = ::CreateFileW(target.c_str(), DELETE, Sharing, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    if (old == INVALID_HANDLE_VALUE) {
        return ::GetLastError();
    }
    ::CloseHandle(old);
    return ::ReplaceFileW(target.c_str(), newFile.c_str(), nullptr, flags, nullptr, nullptr) !=
                   FALSE
               ? ERROR_SUCCESS
               : ::GetLastError();
}

// The new file shows as the old one did, or, in place of no file, as any new file: it was
// hidden only while it was new.
void showAsReplaced(const std::filesystem::path& newFile, DWORD oldAttributes) {
    constexpr DWORD Kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                           FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    DWORD attributes = oldAttributes;
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        attributes = ::GetFileAttributesW(newFile.c_str());
        attributes =
            attributes == INVALID_FILE_ATTRIBUTES ? 0 : attributes & ~DWORD{FILE_ATTRIBUTE_HIDDEN};
    }
    attributes &= Kept;
    ::SetFileAttributesW(newFile.c_str(), attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL);
}

} // namespace

SaveTarget findSaveTarget(const std::filesystem::path& name, std::error_code& error) {
    SaveTarget target;
    target.file = name;
    // The existing file is opened without being truncated: to learn what it is, and to have
    // the open refuse what it would refuse (a folder, a file in use).
    bool deletable = false;
    const HANDLE existing = openExisting(name, deletable, error);
    if (existing == INVALID_HANDLE_VALUE) {
        if (error.value() == ERROR_FILE_NOT_FOUND) {
            error.clear();
            target.replaceable = true;
        }
        return target;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (::GetFileInformationByHandle(existing, &information) == FALSE) {
        error = lastError();
    } else if ((information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
        // Windows refuses to write a read-only file even to its owner; a process with backup
        // rights (and Wine run by root) would be let through.
        error = makeError(ERROR_ACCESS_DENIED);
    }
    if (error) {
        ::CloseHandle(existing);
        return target;
    }
    target.existing = fromHandle(existing);
    // A file with other names (a hard link) would keep the old contents under them; a name
    // that is a link of the file system would be replaced instead of the file it leads to.
    const DWORD own = ::GetFileAttributesW(name.c_str());
    target.replaceable = deletable && information.nNumberOfLinks == 1 &&
                         own != INVALID_FILE_ATTRIBUTES &&
                         (own & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
    return target;
}

Handle createNewFile(const std::filesystem::path& name, const SaveTarget& /*target*/,
                     bool& nameTaken) {
    // Readable too, so that its bytes can be copied if it cannot be put in place.
    const HANDLE file = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, Sharing, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        nameTaken = code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
        return NoHandle;
    }
    return fromHandle(file);
}

Handle openInPlace(const std::filesystem::path& file, Handle existing, std::error_code& error) {
    HANDLE handle = toHandle(existing);
    if (existing == NoHandle) {
        // OPEN_ALWAYS, not CREATE_ALWAYS: that one refuses a hidden or system file.
        handle = openDiskFile(file, GENERIC_WRITE, OPEN_ALWAYS, error);
        if (handle == INVALID_HANDLE_VALUE) {
            return NoHandle;
        }
    }
    // Just opened, the file pointer is at the start: this truncates.
    if (::SetEndOfFile(handle) == FALSE) {
        error = lastError();
        ::CloseHandle(handle);
        return NoHandle;
    }
    return fromHandle(handle);
}

Handle openForReading(const std::filesystem::path& name, std::optional<std::uint64_t>& size,
                      std::error_code& error) {
    const HANDLE file = openDiskFile(name, GENERIC_READ, OPEN_EXISTING, error);
    if (file == INVALID_HANDLE_VALUE) {
        return NoHandle;
    }
    LARGE_INTEGER bytes{};
    if (::GetFileSizeEx(file, &bytes) == FALSE) {
        error = lastError();
        ::CloseHandle(file);
        return NoHandle;
    }
    size = static_cast<std::uint64_t>(bytes.QuadPart);
    return fromHandle(file);
}

Placed putInPlace(Handle& newFile, const std::filesystem::path& newFileName,
                  const std::filesystem::path& target, std::error_code& error) {
    // Replaced as Windows programs replace a file: closed first.
    ::CloseHandle(toHandle(newFile));
    newFile = NoHandle;
    const DWORD oldAttributes = ::GetFileAttributesW(target.c_str());
    const bool replacing = oldAttributes != INVALID_FILE_ATTRIBUTES;
    showAsReplaced(newFileName, oldAttributes);
    const DWORD flags = replacing ? replaceFlags(target) : 0;

    // A program that holds the file for a moment is waited for, briefly: a few tries over a
    // third of a second.
    constexpr int Tries = 5;
    DWORD wait = 20;
    for (int attempt = 1;; ++attempt) {
        const DWORD code = moveOnce(newFileName, target, replacing, flags);
        if (code == ERROR_SUCCESS) {
            return Placed::Done;
        }
        if (!inUse(code)) {
            error = makeError(code);
            return Placed::Failed;
        }
        if (attempt == Tries) {
            break;
        }
        ::Sleep(wait);
        wait *= 2;
    }
    // Still held: its bytes go into the old file, as a plain open would have written them.
    const HANDLE file = openDiskFile(newFileName, GENERIC_READ, OPEN_EXISTING, error);
    if (file == INVALID_HANDLE_VALUE) {
        return Placed::Failed;
    }
    newFile = fromHandle(file);
    return Placed::Refused;
}

bool flush(Handle handle, std::error_code& error) {
    if (::FlushFileBuffers(toHandle(handle)) == FALSE) {
        error = lastError();
        return false;
    }
    return true;
}

bool close(Handle handle, std::error_code& error) {
    if (::CloseHandle(toHandle(handle)) == FALSE) {
        error = lastError();
        return false;
    }
    return true;
}

void remove(const std::filesystem::path& name) {
    ::DeleteFileW(name.c_str());
}

std::ptrdiff_t read(Handle handle, char* data, std::size_t size, std::error_code& error) {
    const auto chunk = static_cast<DWORD>(std::min(size, MaxChunk));
    DWORD got = 0;
    if (::ReadFile(toHandle(handle), data, chunk, &got, nullptr) == FALSE) {
        error = lastError();
        return -1;
    }
    return static_cast<std::ptrdiff_t>(got);
}

std::ptrdiff_t write(Handle handle, const char* data, std::size_t size, std::error_code& error) {
    const auto chunk = static_cast<DWORD>(std::min(size, MaxChunk));
    DWORD written = 0;
    if (::WriteFile(toHandle(handle), data, chunk, &written, nullptr) == FALSE) {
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
