// A save on Windows. planSave decides, from what the name leads to, whether a new file replaces
// the named one, the named one is written in place, or the save is refused. The new file is
// made hidden beside the old one, with the right to delete it kept on its handle, so that it
// can always be removed while it is open. ReplaceFileW then puts it in place and keeps what the
// old file was (its security, attributes, creation time, streams); it is given a backup name,
// so that the old file is under a known name at every step. A program that opens files as they
// are written (a virus scanner, an indexer) is kept out by guards, handles with no right but to
// delete the file: while one is open, every open that does not share the file's deletion
// fails, but renames and deletes go ahead. The new file is guarded from its making until
// ReplaceFileW takes it (which it does only where no other handle is open on it), the old file
// from the plan until, under the backup name, it has been deleted. Where such a program gets
// in nonetheless, in the moment that ReplaceFileW needs the new file unguarded, the save waits
// for it, briefly, and tries again, or makes the move of the new file that ReplaceFileW could
// not make itself, under the guard. The system is asked to delete the new file should the
// process end before it takes the old one's place. A name that leads to another file (a link,
// also one that the system shows as a file) saves to that file; other reparse points (a sync
// client's placeholders, deduplicated and compressed files) are replaced like any file. Where
// ReplaceFileW will not replace a file at all, the contents are written into it in place.
#if defined(_WIN32)

#include "files/NewFileName.h"
#include "files/SystemFile.h"
#include "files/Win32Calls.h"
#include "files/Win32File.h"

#include <initializer_list>
#include <string>

namespace files::system {

namespace {

// Whether the system is only holding a file for a moment: a virus scanner or an indexer that
// opened the file just written, or another program that has the old one open. ReplaceFileW
// reports that in its own ways too, after which (given a backup name) each file is under a
// name that is known.
bool inUse(DWORD code) {
    return code == ERROR_SHARING_VIOLATION || code == ERROR_ACCESS_DENIED ||
           code == ERROR_LOCK_VIOLATION || code == ERROR_UNABLE_TO_REMOVE_REPLACED ||
           code == ERROR_UNABLE_TO_MOVE_REPLACEMENT || code == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2;
}

// Runs `step` until it works, is refused for good, or a second has passed: ERROR_SUCCESS, or
// the last error. A program that holds a file for a moment (a virus scanner, an indexer) is
// waited for; the step is tried again every millisecond or so, as one that keeps opening the
// file lets go of it only for moments.
template <typename Step> DWORD whileInUse(Step step) {
    constexpr DWORD Patience = 1000;
    // The clock is read once a try has failed: a step that works at once makes no other call.
    DWORD start = 0;
    bool started = false;
    for (;;) {
        const DWORD code = step() != FALSE ? ERROR_SUCCESS : ::GetLastError();
        DWORD now = 0;
        if (code == ERROR_SUCCESS || !inUse(code) || sys().clock(&now) == FALSE ||
            (started && now - start >= Patience)) {
            return code;
        }
        if (!started) {
            start = now;
            started = true;
        }
        sys().wait(1);
    }
}

// Windows Vista's, which the build's headers declare only for that Windows and later.
constexpr DWORD ReplaceIgnoringSecurity = 0x00000004; // REPLACEFILE_IGNORE_ACL_ERRORS

// Errors with which ReplaceFileW says that it cannot replace a file here at all, however often
// it is asked: a file system or share that does not do it (a share of another system, the
// paths of a Linux distribution's \\wsl.localhost\), or one that takes none of its requests.
bool cannotReplaceHere(DWORD code) {
    return code == ERROR_NOT_SUPPORTED || code == ERROR_INVALID_FUNCTION ||
           code == ERROR_INVALID_PARAMETER;
}

bool exists(const std::wstring& name) {
    DWORD attributes = 0;
    return sys().fileAttributes(name.c_str(), &attributes) != FALSE ||
           ::GetLastError() != ERROR_FILE_NOT_FOUND;
}

void release(HANDLE& handle) {
    if (handle != INVALID_HANDLE_VALUE) {
        sys().closeHandle(handle);
        handle = INVALID_HANDLE_VALUE;
    }
}

// Takes a handle out of the plan, which no longer holds it.
HANDLE take(Handle& handle) {
    const HANDLE taken = toHandle(handle);
    handle = NoHandle;
    return taken;
}

// Opens a guard on the file: a handle with the right to delete it and no other, shared for
// everything. While it is open, no other program can open the file without sharing its
// deletion (as a virus scanner that reads it may), and none that holds it so can be there
// already; yet renames (MoveFileExW, ReplaceFileW's of the old file) and deletes by name go
// ahead. INVALID_HANDLE_VALUE where it cannot be opened.
HANDLE openGuard(const std::wstring& name) {
    HANDLE guard = INVALID_HANDLE_VALUE;
    sys().createFile(name.c_str(), DELETE | SYNCHRONIZE, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                     &guard);
    return guard;
}

// Removes a file that the save made and still holds, through the last handle open to it, whose
// right to delete the file no other program can take away. Its name if it cannot, and the error
// unless there is one already. A file that was to be deleted already goes as well.
std::filesystem::path removeHeld(HANDLE& file, const std::filesystem::path& name,
                                 std::error_code& error) {
    const bool asked = sys().deleteWhenClosed(file, TRUE) != FALSE;
    const DWORD failure = ::GetLastError();
    release(file);
    if (asked || !exists(systemName(name))) {
        return {};
    }
    if (!error) {
        error = makeError(failure);
    }
    return name;
}

// Removes a file by its name, waiting briefly for a program that holds it.
std::filesystem::path removeByName(const std::filesystem::path& name, std::error_code& error) {
    const std::wstring file = systemName(name);
    const DWORD code = whileInUse([&] { return sys().deleteFile(file.c_str()); });
    if (code == ERROR_SUCCESS || code == ERROR_FILE_NOT_FOUND) {
        return {};
    }
    if (!error) {
        error = makeError(code);
    }
    return name;
}

SavePlan refuse(SavePlan plan, SaveReason reason, std::error_code error) {
    for (Handle* held : {&plan.written, &plan.newFileGuard, &plan.oldFileGuard}) {
        HANDLE handle = take(*held);
        release(handle);
    }
    plan.way = SaveWay::Refuse;
    plan.reason = reason;
    plan.error = error;
    return plan;
}

// The plan that writes the named file itself, as a plain open would: truncated now.
SavePlan writeInPlace(SavePlan plan, HANDLE file, SaveReason reason) {
    // Just opened, the file pointer is at the start: this truncates.
    if (sys().setEndOfFile(file) == FALSE) {
        const std::error_code error = lastError();
        release(file);
        return refuse(std::move(plan), SaveReason::Fault, error);
    }
    plan.way = SaveWay::InPlace;
    plan.reason = reason;
    plan.written = fromHandle(file);
    return plan;
}

enum class Made { File, Nowhere, NotRemovable, Fault };

// Makes the new file beside plan.file, hidden while it is new, readable and writable, and with
// the right to delete it on its handle, which lets the save remove it while it holds it, also
// where the folder's security lets nobody delete it. A file that cannot be removed once it is
// closed (a folder that lets files be made but not deleted) is no use: it is removed at once.
// Its guard, which shows that it can be, stays open with the plan, and has the system delete
// the file when the guard closes, also when the process ends before the save does: only just
// before the file takes the old one's place is it kept again. (Set through the guard, the
// handle that is closed last: under Wine each handle has a wish of its own.) Where the system
// cannot do that, the save goes on as well; only a kill may then leave the file.
Made makeNewFile(SavePlan& plan, std::error_code& error) {
    HANDLE made = INVALID_HANDLE_VALUE;
    DWORD code = ERROR_FILE_EXISTS;
    std::filesystem::path name =
        takeFreshName(plan.file.parent_path(), [&](const std::filesystem::path& tried) {
            if (sys().createFile(systemName(tried).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                 CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, &made) != FALSE) {
                return NameTry::Taken;
            }
            code = ::GetLastError();
            return code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS ? NameTry::InUse
                                                                             : NameTry::Failed;
        });
    if (name.empty()) {
        error = makeError(code);
        return code == ERROR_ACCESS_DENIED ? Made::Nowhere : Made::Fault;
    }
    // Whether the save could still remove it, or rename it, once it has closed it.
    const HANDLE guard = openGuard(systemName(name));
    if (guard == INVALID_HANDLE_VALUE) {
        code = ::GetLastError();
        plan.stray = removeHeld(made, name, plan.error);
        error = makeError(code);
        return code == ERROR_ACCESS_DENIED ? Made::NotRemovable : Made::Fault;
    }
    sys().deleteWhenClosed(guard, TRUE);
    plan.newFileGuard = fromHandle(guard);
    plan.written = fromHandle(made);
    plan.newFile = std::move(name);
    return Made::File;
}

// The plan for a name under which there is no file yet: a new file that is given the name,
// complete, in one step. Refused as a plain open that creates the file would be. Where a new
// file could not be removed once closed, the name itself is made and written.
SavePlan planNewName(SavePlan plan, const std::wstring& target) {
    std::error_code error;
    switch (makeNewFile(plan, error)) {
    case Made::File:
        plan.way = SaveWay::Replace;
        plan.reason = SaveReason::NewName;
        return plan;
    case Made::Nowhere:
        return refuse(std::move(plan), SaveReason::OpenRefused, error);
    case Made::Fault:
        return refuse(std::move(plan), SaveReason::Fault, error);
    case Made::NotRemovable:
        break;
    }
    HANDLE file = INVALID_HANDLE_VALUE;
    if (sys().createFile(target.c_str(), GENERIC_WRITE | DELETE, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                         &file) == FALSE) {
        return refuse(std::move(plan), SaveReason::OpenRefused, lastError());
    }
    plan.way = SaveWay::InPlace;
    plan.reason = SaveReason::FolderRemovesNoFile;
    plan.written = fromHandle(file);
    plan.madeTheName = true;
    return plan;
}

// ReplaceFileW carries the old file's security over to the new one, and fails if it cannot.
// A volume that keeps no security (FAT, some network shares) has none to carry over.
DWORD replaceFlags(const std::wstring& target) {
    DWORD features = 0;
    if (sys().volumeFlags(target.c_str(), &features) == FALSE) {
        return 0;
    }
    return (features & FILE_PERSISTENT_ACLS) != 0 ? 0 : REPLACEFILE_IGNORE_MERGE_ERRORS;
}

// A name beside the target under which no file is: ReplaceFileW would overwrite one.
std::filesystem::path freeName(const std::filesystem::path& target) {
    return takeFreshName(target.parent_path(), [](const std::filesystem::path& name) {
        DWORD attributes = 0;
        return sys().fileAttributes(systemName(name).c_str(), &attributes) == FALSE &&
                       ::GetLastError() == ERROR_FILE_NOT_FOUND
                   ? NameTry::Taken
                   : NameTry::InUse;
    });
}

// A sync client's wishes for the file, which Windows 10 and later keep with it: always on this
// device, or only in the cloud.
constexpr DWORD AttributePinned = 0x00080000;
constexpr DWORD AttributeUnpinned = 0x00100000;

// The new file shows as the old one did, or, in place of no file, as any new file: it was
// hidden only while it was new. In place of a sync client's placeholder it keeps whether the
// user wants the file kept on the device; the placeholder's reparse point is the client's own,
// which a new file does not take.
DWORD shownAttributes(const std::wstring& target, HANDLE newFile, bool replacing) {
    constexpr DWORD Kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                           FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | AttributePinned | AttributeUnpinned;
    DWORD attributes = 0;
    BY_HANDLE_FILE_INFORMATION information{};
    if (replacing) {
        if (sys().fileAttributes(target.c_str(), &attributes) == FALSE) {
            attributes = 0;
        }
    } else if (sys().fileInformation(newFile, &information) != FALSE) {
        attributes = information.dwFileAttributes & ~DWORD{FILE_ATTRIBUTE_HIDDEN};
    }
    attributes &= Kept;
    return attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
}

// Copies what is left to read of `source` into `file`; FALSE with the error in GetLastError.
bool copyAll(HANDLE source, HANDLE file) {
    constexpr DWORD Chunk = 64 * 1024;
    std::string bytes(Chunk, '\0');
    for (;;) {
        DWORD got = 0;
        if (sys().readFile(source, bytes.data(), Chunk, &got) == FALSE) {
            return false;
        }
        if (got == 0) {
            return true;
        }
        for (DWORD done = 0; done < got;) {
            DWORD written = 0;
            if (sys().writeFile(file, bytes.data() + done, got - done, &written) == FALSE) {
                return false;
            }
            if (written == 0) {
                ::SetLastError(ERROR_WRITE_FAULT);
                return false;
            }
            done += written;
        }
    }
}

// Writes the new file's contents into the named file itself, as a plain open would, where the
// system will not let the new file take its place: truncates it, copies and flushes.
SaveEnd writeOver(SavePlan& plan, const std::wstring& target, const std::wstring& newFile) {
    SaveEnd end;
    bool notAFile = false;
    HANDLE source = openDiskFile(newFile, GENERIC_READ, OPEN_EXISTING, end.error, notAFile);
    HANDLE file = source == INVALID_HANDLE_VALUE
                      ? INVALID_HANDLE_VALUE
                      : openDiskFile(target, GENERIC_WRITE, OPEN_EXISTING, end.error, notAFile);
    if (file != INVALID_HANDLE_VALUE) {
        plan.way = SaveWay::InPlace;
        plan.reason = SaveReason::CannotStandIn;
        // Just opened, the file pointer is at the start: this truncates.
        const bool truncated = sys().setEndOfFile(file) != FALSE;
        if (truncated) {
            end.left = SaveLeft::PartOfNew;
        }
        if (!truncated || !copyAll(source, file)) {
            end.error = lastError();
        } else if (sys().flushFileBuffers(file) == FALSE) {
            end.error = lastError();
            end.left = SaveLeft::NewUnflushed;
        } else {
            end.done = true;
        }
    }
    release(source);
    release(file);
    return end;
}

// Removes the new file, under its own name still, once no other program holds it without
// sharing its deletion: through a guard opened to it, which nobody can keep from deleting it.
std::filesystem::path removeNewFile(HANDLE& guard, const std::wstring& newFile,
                                    const std::filesystem::path& name, std::error_code& error) {
    const DWORD code = whileInUse([&] {
        if (guard == INVALID_HANDLE_VALUE) {
            guard = openGuard(newFile);
        }
        return guard != INVALID_HANDLE_VALUE ? TRUE : FALSE;
    });
    if (code != ERROR_SUCCESS) {
        if (!error) {
            error = makeError(code);
        }
        return name;
    }
    return removeHeld(guard, name, error);
}

// Puts the new file, flushed and closed but guarded, in the place of the old one. ReplaceFileW
// gives it what the old file was, moves the old file to the backup name and the new one to the
// target's; it takes the new file only where no other handle is open on it, so the guard is
// closed at that moment only, and after a try that another program got in the way of, opened
// again once that program has let go. Where ReplaceFileW stops after moving the old file
// (ERROR_UNABLE_TO_MOVE_REPLACEMENT_2: another program held the new file; or a system that does
// worse than documented), the move of the new file that it could not make is made under the
// guard, where no other program can get in its way. After success the old file, under the
// backup name, is deleted by that name (under Wine a delete through a handle opened before the
// rename removes nothing) while its guard still keeps other programs from holding it: it goes
// when the guard closes. A save that fails puts the old file back. Where ReplaceFileW is
// refused the right to carry the old file's security over (a share that grants "Change" but
// not permission changes), it is asked again to leave the security to the folder; where it
// cannot replace a file here at all, the contents are written into the old file, as a plain
// open would.
SaveEnd replace(SavePlan& plan, HANDLE& guard, const std::wstring& target,
                const std::wstring& newFile) {
    SaveEnd end;
    const std::filesystem::path backupName = freeName(plan.file);
    if (backupName.empty()) {
        end.error = makeError(ERROR_FILE_EXISTS);
        end.stray = removeHeld(guard, plan.newFile, end.error);
        return end;
    }
    const std::wstring backup = systemName(backupName);
    DWORD flags = replaceFlags(target);
    bool oldMoved = false;
    const DWORD code = whileInUse([&] {
        if (guard == INVALID_HANDLE_VALUE && (guard = openGuard(newFile)) == INVALID_HANDLE_VALUE) {
            return FALSE;
        }
        // Kept from here on, also if the process ends now: it is about to take the name, and
        // a file that is to be deleted can be neither moved nor opened.
        if (sys().deleteWhenClosed(guard, FALSE) == FALSE) {
            return FALSE;
        }
        if (oldMoved) {
            return sys().moveFile(newFile.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
        }
        release(guard);
        if (sys().replaceFile(target.c_str(), newFile.c_str(), backup.c_str(), flags) != FALSE) {
            return TRUE;
        }
        const DWORD failure = ::GetLastError();
        // Leaving the security to the folder is Windows Vista's; an older Windows may take it for
        // an invalid parameter, and the contents are written in place.
        if (failure == ERROR_ACCESS_DENIED && (flags & ReplaceIgnoringSecurity) == 0) {
            flags |= REPLACEFILE_IGNORE_MERGE_ERRORS | ReplaceIgnoringSecurity;
        }
        oldMoved = !exists(target) && exists(backup);
        ::SetLastError(failure);
        return FALSE;
    });
    if (code == ERROR_SUCCESS) {
        end.done = true;
        end.stray = removeByName(backupName, end.error);
        return end;
    }
    end.error = makeError(code);
    if (oldMoved && whileInUse([&] {
                        return sys().moveFile(backup.c_str(), target.c_str(),
                                              MOVEFILE_WRITE_THROUGH);
                    }) != ERROR_SUCCESS) {
        // Neither file could take the name: the old one stays where it is, and the box names it.
        end.left = SaveLeft::OldAside;
        end.stray = backupName;
        std::error_code removing;
        removeNewFile(guard, newFile, plan.newFile, removing);
        return end;
    }
    if (cannotReplaceHere(code)) {
        end = writeOver(plan, target, newFile);
    }
    end.stray = removeNewFile(guard, newFile, plan.newFile, end.error);
    return end;
}

// Gives the new file, flushed, closed and guarded, a name under which there was no file. Not
// over a file that another program made meanwhile: that is refused.
SaveEnd giveNewName(SavePlan& plan, HANDLE& guard, const std::wstring& target,
                    const std::wstring& newFile) {
    SaveEnd end;
    const DWORD code = whileInUse([&] {
        // Kept from here on: about to take the name, and to be moved.
        return sys().deleteWhenClosed(guard, FALSE) != FALSE &&
                       sys().moveFile(newFile.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) !=
                           FALSE
                   ? TRUE
                   : FALSE;
    });
    end.done = code == ERROR_SUCCESS;
    if (!end.done) {
        // Still under its own name, to which the guard was opened.
        end.error = makeError(code);
        end.stray = removeHeld(guard, plan.newFile, end.error);
    }
    return end;
}

// A path as people write it: without the \\?\ that the system puts before a path it reports.
std::wstring plainPath(std::wstring path) {
    constexpr std::wstring_view Long = L"\\\\?\\";
    constexpr std::wstring_view LongShare = L"\\\\?\\UNC\\";
    if (path.starts_with(LongShare)) {
        return L"\\" + path.substr(LongShare.size() - 1);
    }
    if (path.starts_with(Long)) {
        return path.substr(Long.size());
    }
    return path;
}

// The file that the name leads to, where that is not the name itself: the path of the opened
// file, as the system found it, which a link of the file system (also one that the system does
// not show as one, as a link of Linux's file system under Wine) leads away from. Empty where
// it is the name, or where the system cannot tell (before Windows Vista, which has no links to
// files). Spelt differently (its case, a drive that stands for a folder, a short name), the
// path may well be the name's: then it is only another name of the same file.
std::filesystem::path fileLedTo(HANDLE file, const std::wstring& name) {
    std::wstring found;
    std::wstring full;
    if (sys().finalPath(file, &found) == FALSE ||
        sys().fullPathName(name.c_str(), &full) == FALSE) {
        return {};
    }
    found = plainPath(std::move(found));
    full = plainPath(std::move(full));
    const bool same = ::CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, found.data(),
                                       static_cast<int>(found.size()), full.data(),
                                       static_cast<int>(full.size())) == CSTR_EQUAL;
    return same ? std::filesystem::path() : std::filesystem::path(found);
}

// How the save of `name` goes; `followed` when `name` is where a link led.
SavePlan planFor(const std::filesystem::path& name, bool followed) {
    SavePlan plan;
    plan.file = name;
    const std::wstring target = systemName(name);
    // The existing file is opened without being truncated, to learn what it is and to have the
    // open refuse what it would refuse (a folder, a file in use), and with the right to delete
    // it where that is granted and no other program keeps it open without sharing that:
    // ReplaceFileW needs both.
    std::error_code error;
    bool notAFile = false;
    bool deletable = true;
    HANDLE existing = openDiskFile(target, GENERIC_WRITE | DELETE, OPEN_EXISTING, error, notAFile);
    if (existing == INVALID_HANDLE_VALUE && !notAFile &&
        (error.value() == ERROR_ACCESS_DENIED || error.value() == ERROR_SHARING_VIOLATION)) {
        deletable = false;
        error.clear();
        existing = openDiskFile(target, GENERIC_WRITE, OPEN_EXISTING, error, notAFile);
    }
    if (existing == INVALID_HANDLE_VALUE) {
        if (error.value() == ERROR_FILE_NOT_FOUND) {
            return planNewName(std::move(plan), target);
        }
        return refuse(std::move(plan), notAFile ? SaveReason::NotAFile : SaveReason::OpenRefused,
                      error);
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (sys().fileInformation(existing, &information) == FALSE) {
        error = lastError();
        release(existing);
        return refuse(std::move(plan), SaveReason::Fault, error);
    }
    // Windows refuses to write a read-only file even to its owner; a process with backup
    // rights (and Wine run by root) would be let through.
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
        release(existing);
        return refuse(std::move(plan), SaveReason::ReadOnly, makeError(ERROR_ACCESS_DENIED));
    }
    if (!deletable) {
        return writeInPlace(std::move(plan), existing, SaveReason::HeldWithoutDeleteSharing);
    }
    // A file with other names (a hard link) would keep the old contents under them.
    if (information.nNumberOfLinks > 1) {
        return writeInPlace(std::move(plan), existing, SaveReason::OtherNames);
    }
    // A name that is a link of the file system would be replaced instead of the file it leads
    // to: the save goes to that file, where the system says which it is, and is written in
    // place through the link where not. Other reparse points are files like any other, which a
    // driver keeps in the cloud, deduplicated or compressed: a sync client's placeholder,
    // also one fully on this device, is replaced, and uploaded as a changed file. A reparse
    // point whose tag cannot be read is taken for a link.
    DWORD own = 0;
    if (sys().fileAttributes(target.c_str(), &own) == FALSE) {
        error = lastError();
        release(existing);
        return refuse(std::move(plan), SaveReason::Fault, error);
    }
    DWORD tag = 0;
    const bool link =
        (own & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
        (sys().reparseTag(target.c_str(), &tag) == FALSE || IsReparseTagNameSurrogate(tag) != 0);
    if (std::filesystem::path ledTo = fileLedTo(existing, target); !ledTo.empty()) {
        if (!followed) {
            release(existing);
            return planFor(ledTo, true);
        }
        return writeInPlace(std::move(plan), existing, SaveReason::FileSystemLink);
    }
    if (link) {
        return writeInPlace(std::move(plan), existing, SaveReason::FileSystemLink);
    }
    switch (makeNewFile(plan, error)) {
    case Made::File:
        break;
    case Made::Nowhere:
        return writeInPlace(std::move(plan), existing, SaveReason::FolderMakesNoFile);
    case Made::NotRemovable:
        return writeInPlace(std::move(plan), existing, SaveReason::FolderRemovesNoFile);
    case Made::Fault:
        release(existing);
        return refuse(std::move(plan), SaveReason::Fault, error);
    }
    // No longer opened for writing, but guarded until the save ends: other programs may read
    // and write it meanwhile, as before the save, but none can start holding it so that
    // ReplaceFileW could not move it, or the old file could not be deleted afterwards.
    const HANDLE guard = openGuard(target);
    if (guard == INVALID_HANDLE_VALUE) {
        error = lastError();
        release(existing);
        HANDLE written = take(plan.written);
        release(written);
        HANDLE newFileGuard = take(plan.newFileGuard);
        plan.stray = removeHeld(newFileGuard, plan.newFile, plan.error);
        return refuse(std::move(plan), SaveReason::Fault, error);
    }
    release(existing);
    plan.oldFileGuard = fromHandle(guard);
    plan.way = SaveWay::Replace;
    plan.reason = SaveReason::Replaceable;
    return plan;
}

} // namespace

SavePlan planSave(const std::filesystem::path& name) {
    return planFor(name, false);
}

SaveEnd finishSave(SavePlan& plan) {
    SaveEnd end;
    HANDLE written = take(plan.written);
    if (plan.way == SaveWay::InPlace) {
        // Every byte is written: a failed flush leaves them in the file, perhaps not on the disk.
        if (sys().flushFileBuffers(written) == FALSE) {
            end.error = lastError();
            end.left = SaveLeft::NewUnflushed;
        } else {
            end.done = true;
        }
        release(written);
        return end;
    }
    HANDLE newFileGuard = take(plan.newFileGuard);
    HANDLE oldFileGuard = take(plan.oldFileGuard);
    const std::wstring target = systemName(plan.file);
    const std::wstring newFile = systemName(plan.newFile);
    const bool replacing = plan.reason == SaveReason::Replaceable;
    // On the disk before it takes the old file's place, and shown as it will be there.
    if (sys().flushFileBuffers(written) == FALSE ||
        sys().setFileAttributes(written, shownAttributes(target, written, replacing)) == FALSE) {
        end.error = lastError();
        release(written);
        end.stray = removeHeld(newFileGuard, plan.newFile, end.error);
    } else {
        // Closed while its guard keeps out a program that looks at a file as soon as it has
        // been written (as virus scanners do).
        release(written);
        end = replacing ? replace(plan, newFileGuard, target, newFile)
                        : giveNewName(plan, newFileGuard, target, newFile);
    }
    release(newFileGuard);
    release(oldFileGuard);
    return end;
}

SaveEnd abandonSave(SavePlan& plan) {
    SaveEnd end;
    HANDLE written = take(plan.written);
    if (plan.way == SaveWay::InPlace) {
        // A name that the save made goes again; a file that was there holds what was written.
        const bool removed = plan.madeTheName && sys().deleteWhenClosed(written, TRUE) != FALSE;
        end.left = removed ? SaveLeft::Unchanged : SaveLeft::PartOfNew;
        release(written);
    } else {
        HANDLE newFileGuard = take(plan.newFileGuard);
        HANDLE oldFileGuard = take(plan.oldFileGuard);
        release(written);
        end.stray = removeHeld(newFileGuard, plan.newFile, end.error);
        release(newFileGuard);
        release(oldFileGuard);
    }
    return end;
}

} // namespace files::system

#endif
