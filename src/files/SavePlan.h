// What a save holds while it is under way: the account of it, the handles and the names it
// works with. Internal to the file layer: system::planSave makes it, finishSave or abandonSave
// ends it.
#pragma once

#include "files/Handle.h"
#include "files/SaveOutcome.h"

#include <filesystem>

namespace files {

// The plan is the save's outcome as well: its way, reason and first error, and, as it ends,
// what it left.
struct SavePlan : SaveOutcome {
    // The file that gets the new contents: the name with its links followed as the system
    // follows them for a plain open.
    std::filesystem::path file;
    // The handle that the contents are written to: the temporary file, or the named file.
    Handle written = NoHandle;
    // Replace (Linux): the folder of `file`, in which the temporary file is made and named.
    Handle folder = NoHandle;
    // Replace (Windows): guards on the temporary file and on `file` (none for a new name),
    // handles with no right but to delete: while one is open, no other program can open its
    // file without sharing its deletion.
    Handle newFileGuard = NoHandle;
    Handle oldFileGuard = NoHandle;
    // Replace: the temporary file's name beside `file`; empty while it has none (an unnamed
    // file on Linux, named only as it takes the old one's place).
    std::filesystem::path newFile;
    // Whether the save made the named file (a new name written in place): removed again
    // when the save fails.
    bool madeTheName = false;
};

// How the end of a save went, as finishSave or abandonSave tell it: FileSaver folds it into
// the plan's outcome.
struct SaveEnd {
    bool done = false;
    SaveLeft left = SaveLeft::Unchanged;
    // The first error, if any; a save that is done may have one (see stray).
    std::error_code error;
    // A file that the save made beside the named one and could not remove.
    std::filesystem::path stray;
};

} // namespace files
