// How a save gives a named file its new contents, decided before anything is written: the one
// decision of a save, made by system::planSave (the table of its rules is in
// docs/architecture.md).
#pragma once

#include <cstdint>
#include <filesystem>
#include <system_error>

namespace files {

enum class SaveWay {
    // A new file beside the named one gets the contents, is flushed, and then takes the named
    // file's place (or, for a new name, the name) in one step.
    Replace,
    // The named file itself is truncated and written, as a plain open would: no new file can
    // take its place with everything it is.
    InPlace,
    // Nothing is written: the save fails with the plan's error.
    Refuse,
};

// Which rule chose the way; each is a row of the table in docs/architecture.md.
enum class SaveReason {
    // Replace
    NewName,
    Replaceable,
    // InPlace
    Device,
    OtherNames,
    MountedOver,
    StickyFolder,
    AppendOnlyFolder,
    FolderMakesNoFile,
    FolderRemovesNoFile,
    CannotStandIn,
    HeldWithoutDeleteSharing,
    FileSystemLink,
    MovedMeanwhile,
    // Refuse
    OpenRefused,
    NotAFile,
    ReadOnly,
    Fault,
};

// A descriptor or a Windows HANDLE; both a failed open() and INVALID_HANDLE_VALUE are -1.
using Handle = std::intptr_t;
inline constexpr Handle NoHandle = -1;

// The plan and what it holds open for the save.
struct SavePlan {
    SaveWay way = SaveWay::Refuse;
    SaveReason reason = SaveReason::Fault;
    // Why the save is refused; or the error of removing a file that the plan made and then did
    // not need (see stray).
    std::error_code error;
    // The file that gets the new contents: the name with its links followed as the system
    // follows them for a plain open.
    std::filesystem::path file;
    // The handle that the contents are written to: the new file, or the named file itself.
    Handle written = NoHandle;
    // Replace (POSIX): the folder of `file`, in which the new file is made and named.
    Handle folder = NoHandle;
    // Replace (Windows): guards on the new file and on `file` (none for a new name), handles
    // with no right but to delete: while one is open, no other program can open its file
    // without sharing its deletion.
    Handle newFileGuard = NoHandle;
    Handle oldFileGuard = NoHandle;
    // Replace: the new file's name beside `file`; empty while it has none (an unnamed file
    // on Linux, named only as it takes the old one's place).
    std::filesystem::path newFile;
    // Whether the save made the named file (a new name written in place): removed again
    // when the save fails.
    bool madeTheName = false;
    // A file that the plan made beside the named one, did not need, and could not remove.
    std::filesystem::path stray;
};

// What a save that did not succeed left under the name.
enum class SaveLeft {
    // What was there before: the old file as it was, or still no file.
    Unchanged,
    // Written in place: part of the new contents, perhaps none.
    PartOfNew,
    // All of the new contents, which may not be on the disk: the system failed to flush them.
    NewUnflushed,
    // No file: the old one is beside it, under the name `stray`, where the system had moved it
    // and then let neither it nor the new file take the name.
    OldAside,
};

// How a save ended.
struct SaveEnd {
    bool done = false;
    SaveLeft left = SaveLeft::Unchanged;
    // The first error, if any; a save that is done may have one (see stray).
    std::error_code error;
    // A file that the save made beside the named one and could not remove.
    std::filesystem::path stray;
};

} // namespace files
