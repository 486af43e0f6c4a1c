// A save: a named file given new contents, safely where the system lets it be.
#pragma once

#include "files/SaveOutcome.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <system_error>

namespace files {

struct SavePlan;

// Where it can, a save writes a temporary file beside the one named: commit() flushes it to
// the disk and puts it in place of the named file in one step (an atomic rename), and closing
// it in any other way removes it, so the named file is either as it was or holds everything
// written. The temporary file takes over what the old one was: its owner, group, permissions
// and extended attributes on Linux; its security, attributes, creation time and streams on
// Windows. Where no temporary file can take the named one's place with all of that, the named
// file itself is truncated and written, as a plain open would, and flushed on commit(). way()
// and reason() say which, and why.
class FileSaver {
public:
    FileSaver();
    FileSaver(const FileSaver&) = delete;
    FileSaver& operator=(const FileSaver&) = delete;
    // Closes the file; a temporary file that was not committed is removed.
    ~FileSaver();

    // Opens the file to write the named file's new contents. Refused where a plain open for
    // writing would be refused (missing rights, a read-only file, a folder, the kernel's
    // protections of shared folders), for a pipe or a socket, and where the system fails to
    // make the temporary file (no space, too many open files).
    bool open(const std::filesystem::path& name);
    bool isOpen() const;

    // Hands all bytes to the system, in one call unless the system takes fewer.
    bool writeAll(const char* data, std::size_t size);
    // Ends a write that is complete: flushes it to the disk and, for a temporary file, puts it
    // in place of the named one. False with error() set if any of that, or an earlier write,
    // failed; left() then says what the named file holds.
    bool commit();
    // Closes without committing: a temporary file is removed, the named file stays as it was
    // (or, if it was written in place, as far as it was written).
    bool close();

    const SaveOutcome& outcome() const;
    std::error_code error() const { return outcome().error; }
    SaveWay way() const { return outcome().way; }
    SaveReason reason() const { return outcome().reason; }
    // What a save that did not succeed left under the name.
    SaveLeft left() const { return outcome().left; }
    // A file that the save made beside the named one and could not remove (error() says why);
    // empty if none.
    const std::filesystem::path& strayFile() const { return outcome().stray; }

private:
    bool end(bool finish);

    // The save under way, or the last one; its outcome is the save's account.
    std::unique_ptr<SavePlan> plan_;
    bool saving_ = false;
    bool writeFailed_ = false;
};

} // namespace files
