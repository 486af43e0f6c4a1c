// How a save gives a named file its new contents (decided before anything is written, by the
// rules of the table in docs/architecture.md), and how it ended.
#pragma once

#include <filesystem>
#include <system_error>

namespace files {

enum class SaveWay {
    // A temporary file beside the named one gets the contents, is flushed, and then takes the
    // named file's place (or, for a new name, the name) in one step: an atomic rename.
    Replace,
    // The named file itself is truncated and written, as a plain open would: no temporary file
    // can take its place with everything it is.
    InPlace,
    // Nothing is written: the save fails with its error.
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
    LinkToNoFile,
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

// The one account of a save, from its plan to its end.
struct SaveOutcome {
    SaveWay way = SaveWay::Refuse;
    SaveReason reason = SaveReason::Fault;
    // The first error: why the save was refused or failed, or, for one that is done, why a
    // file that it made beside the named one is still there (see stray).
    std::error_code error;
    SaveLeft left = SaveLeft::Unchanged;
    // A file that the save made beside the named one and could not remove; empty if none.
    std::filesystem::path stray;
};

} // namespace files
