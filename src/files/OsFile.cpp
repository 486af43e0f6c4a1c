// OsFile: the order of a save (a plan, the contents written, then finished or abandoned) and of
// a read, over the system calls of SystemFile.h.
#include "files/OsFile.h"
#include "files/SystemFile.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace files {

OsFile::~OsFile() {
    if (isOpen()) {
        close();
    }
}

bool OsFile::openForWriting(const std::filesystem::path& name) {
    save_ = system::planSave(name);
    way_ = save_.way;
    reason_ = save_.reason;
    recordError(save_.error);
    stray_ = save_.stray;
    if (save_.way == SaveWay::Refuse) {
        return false;
    }
    saving_ = true;
    handle_ = save_.written;
    // Truncated: from here on, a save that fails has changed the file.
    if (save_.way == SaveWay::InPlace) {
        left_ = SaveLeft::PartOfNew;
    }
    return true;
}

bool OsFile::openForReading(const std::filesystem::path& name) {
    std::error_code error;
    std::optional<std::uint64_t> size;
    const Handle handle = system::openForReading(name, size, error);
    if (handle == NoHandle) {
        recordError(error);
        return false;
    }
    // What another program appends while this one reads is not read: a file that keeps
    // growing would otherwise never end.
    unread_ = !size ? Unlimited : *size == 0 ? ZeroSizeReadLimit : *size;
    handle_ = handle;
    return true;
}

bool OsFile::writeAll(const char* data, std::size_t size) {
    while (size > 0) {
        std::error_code error;
        const std::ptrdiff_t written = system::write(handle_, data, size, error);
        if (written <= 0) {
            // A write that takes nothing would take nothing again: end here instead of looping.
            recordError(written < 0 ? error : system::writeTookNothing());
            writeFailed_ = true;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

std::size_t OsFile::readSome(char* data, std::size_t capacity) {
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, unread_));
    if (wanted == 0) {
        return 0;
    }
    std::error_code error;
    const std::ptrdiff_t got = system::read(handle_, data, wanted, error);
    if (got < 0) {
        // A device with nothing to give ends the input; anything else is an error.
        if (!system::nothingToGiveNow(error)) {
            recordError(error);
        }
        return 0;
    }
    if (unread_ != Unlimited) {
        unread_ -= static_cast<std::uint64_t>(got);
    }
    return static_cast<std::size_t>(got);
}

bool OsFile::commit() {
    if (!saving_) {
        return isOpen() && close() && !error_;
    }
    // After a failed write the contents are not complete: they never take the old file's place.
    return endSave(writeFailed_ ? system::abandonSave(save_) : system::finishSave(save_));
}

bool OsFile::close() {
    if (saving_) {
        endSave(system::abandonSave(save_));
        return !error_;
    }
    if (handle_ == NoHandle) {
        return true;
    }
    std::error_code error;
    const bool closed = system::close(handle_, error);
    handle_ = NoHandle;
    if (!closed) {
        recordError(error);
    }
    return closed;
}

bool OsFile::endSave(const SaveEnd& end) {
    saving_ = false;
    handle_ = NoHandle;
    // A new file that the system would not let take the named one's place gave its contents
    // to the named file itself.
    way_ = save_.way;
    reason_ = save_.reason;
    recordError(end.error);
    left_ = end.left;
    if (!end.stray.empty()) {
        stray_ = end.stray;
    }
    return end.done;
}

} // namespace files
