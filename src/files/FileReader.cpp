// FileReader: a read ends where the file did when it was opened, over the calls of
// SystemFile.h.
#include "files/FileReader.h"
#include "files/SystemFile.h"

#include <algorithm>
#include <optional>

namespace files {

FileReader::~FileReader() {
    if (isOpen()) {
        close();
    }
}

bool FileReader::open(const std::filesystem::path& name) {
    std::error_code error;
    std::optional<std::uint64_t> size;
    const Handle handle = system::openForReading(name, size, error);
    if (handle == NoHandle) {
        if (!error_) {
            error_ = error;
        }
        return false;
    }
    // What another program appends while this one reads is not read: a file that keeps
    // growing would otherwise never end.
    unread_ = !size ? Unlimited : *size == 0 ? ZeroSizeReadLimit : *size;
    handle_ = handle;
    return true;
}

std::size_t FileReader::readSome(char* data, std::size_t capacity) {
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, unread_));
    if (wanted == 0) {
        return 0;
    }
    std::error_code error;
    const std::ptrdiff_t got = system::read(handle_, data, wanted, error);
    if (got < 0) {
        // A device with nothing to give ends the input; anything else is an error.
        if (!system::nothingToGiveNow(error) && !error_) {
            error_ = error;
        }
        return 0;
    }
    if (unread_ != Unlimited) {
        unread_ -= static_cast<std::uint64_t>(got);
    }
    return static_cast<std::size_t>(got);
}

bool FileReader::close() {
    if (handle_ == NoHandle) {
        return true;
    }
    std::error_code error;
    const bool closed = system::close(handle_, error);
    handle_ = NoHandle;
    if (!closed && !error_) {
        error_ = error;
    }
    return closed;
}

} // namespace files
