// A file of the operating system, opened to read it or to give it new contents.
#pragma once

#include "files/SavePlan.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace files {

// An open file handle (a descriptor or a Windows HANDLE) that remembers its first error.
//
// A file opened for writing is, where it can be, a new file beside the one named: commit()
// flushes it to the disk and puts it in place of the named file in one step, and closing it
// in any other way removes it, so the named file is either as it was or holds everything
// written. The new file takes over what the old one was: its owner, group, permissions and
// extended attributes on POSIX systems; its security, attributes, creation time and streams
// on Windows. Where no new file can take the named one's place with all of that, the named
// file itself is truncated and written, as a plain open would, and flushed on commit(). The
// plan() says which, and why.
class OsFile {
public:
    OsFile() = default;
    OsFile(const OsFile&) = delete;
    OsFile& operator=(const OsFile&) = delete;
    // Closes the file; a new file that was not committed is removed.
    ~OsFile();

    // Opens the file to write the named file's new contents. Refused as the named file itself
    // would refuse them (missing rights, a read-only file, a folder, a pipe or a socket), and
    // where the system fails to make the new file (no space, too many open files).
    bool openForWriting(const std::filesystem::path& name);
    // Opens an existing file for reading, shared with other readers and writers. A regular
    // file is read up to the size it had when it was opened, or, if it said it had none (as
    // the files of /proc do), up to ZeroSizeReadLimit; a device that has nothing to give ends
    // the input rather than waiting.
    bool openForReading(const std::filesystem::path& name);
    bool isOpen() const { return handle_ != NoHandle; }

    // Hands all bytes to the system, in one call unless the system takes fewer.
    bool writeAll(const char* data, std::size_t size);
    // Reads up to capacity bytes; 0 means the end of the input or an error (see error()).
    std::size_t readSome(char* data, std::size_t capacity);
    // Ends a write that is complete: flushes it to the disk and, for a new file, puts it in
    // place of the named one. False with error() set if any of that, or an earlier write,
    // failed; left() then says what the named file holds.
    bool commit();
    // Closes without committing: a new file is removed, the named file stays as it was (or, if
    // it was written in place, as far as it was written).
    bool close();

    std::error_code error() const { return error_; }
    // How the save goes: replaced, written in place or refused, and why.
    SaveWay way() const { return way_; }
    SaveReason reason() const { return reason_; }
    // What a save that did not succeed left under the name.
    SaveLeft left() const { return left_; }
    // A file that the save made beside the named one and could not remove (error() says why);
    // empty if none.
    const std::filesystem::path& strayFile() const { return stray_; }

    // How much a file that reports no size is read at most, so that one that never ends
    // cannot hold its reader.
    static constexpr std::uint64_t ZeroSizeReadLimit = std::uint64_t{1} << 20U;

private:
    static constexpr std::uint64_t Unlimited = UINT64_MAX;

    void recordError(std::error_code code) {
        if (!error_) {
            error_ = code;
        }
    }
    bool endSave(const SaveEnd& end);

    Handle handle_ = NoHandle;
    std::error_code error_;
    // What may still be read.
    std::uint64_t unread_ = Unlimited;
    // While a save is under way: what it holds.
    SavePlan save_;
    bool saving_ = false;
    bool writeFailed_ = false;
    SaveWay way_ = SaveWay::Refuse;
    SaveReason reason_ = SaveReason::Fault;
    SaveLeft left_ = SaveLeft::Unchanged;
    std::filesystem::path stray_;
};

} // namespace files
