// OsFile: the order of a save (a new file beside the old one, flushed, then put in its place;
// the old file written in place where that cannot be) and of a read, over the system calls
// of SystemFile.h.
#include "files/OsFile.h"
#include "files/SystemFile.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace files {

namespace {

// A name for the new file in target's folder that differs from call to call: ".~1a2b3c4d".
// Short, and of one length whatever the target's name, so that a target whose name is as long
// as the system allows is saved safely too. Hidden on POSIX systems by its dot (on Windows by
// an attribute).
std::filesystem::path newFileName(const std::filesystem::path& target) {
    // Names only need to differ: the file is created only if the name is new, and a name that
    // another save took is followed by the next one.
    static std::uint32_t counter = 0;
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    const std::uint32_t number = static_cast<std::uint32_t>(ticks) ^ (++counter * 0x9E3779B9U);

    constexpr std::string_view Digits = "0123456789abcdef";
    std::string name = ".~";
    for (int shift = 28; shift >= 0; shift -= 4) {
        name += Digits[(number >> static_cast<unsigned>(shift)) & 0xFU];
    }
    return target.parent_path() / name;
}

} // namespace

ByteCalls& byteCalls() {
    static ByteCalls calls{&system::read, &system::write};
    return calls;
}

OsFile::~OsFile() {
    if (isOpen()) {
        close();
    }
}

bool OsFile::openForWriting(const std::filesystem::path& name) {
    std::error_code error;
    system::SaveTarget target = system::findSaveTarget(name, error);
    if (error) {
        recordError(error);
        return false;
    }
    target_ = target.file;
    if (target.replaceable) {
        // Names taken by other saves are skipped; a few tries are plenty.
        constexpr int Attempts = 16;
        for (int attempt = 0; attempt < Attempts; ++attempt) {
            std::filesystem::path newFile = newFileName(target_);
            bool nameTaken = false;
            const Handle handle = system::createNewFile(newFile, target, nameTaken);
            if (handle != NoHandle) {
                closeHandle(target.existing);
                handle_ = handle;
                newFile_ = std::move(newFile);
                return true;
            }
            if (!nameTaken) {
                break;
            }
        }
    }
    // Written in place, as a plain open would: a device, a file with other names, a file
    // that a new one could not fully stand in for, a folder in which no file can be made.
    handle_ = openInPlace(target.existing);
    return isOpen();
}

OsFile::Handle OsFile::openInPlace(Handle existing) {
    std::error_code error;
    const Handle handle = system::openInPlace(target_, existing, error);
    if (handle == NoHandle) {
        recordError(error);
    } else {
        // Truncated: from here on, a failure leaves the file changed.
        changedInPlace_ = true;
    }
    return handle;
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
    return writeAllTo(handle_, data, size);
}

bool OsFile::writeAllTo(Handle handle, const char* data, std::size_t size) {
    while (size > 0) {
        std::error_code error;
        const std::ptrdiff_t written = byteCalls().write(handle, data, size, error);
        if (written <= 0) {
            // A write that takes nothing would take nothing again: end here instead of looping.
            recordError(written < 0 ? error : system::writeTookNothing());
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
    const std::ptrdiff_t got = byteCalls().read(handle_, data, wanted, error);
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
    if (!isOpen()) {
        return false;
    }
    std::error_code error;
    // On the disk before it takes the old file's place: after a crash the name holds the old
    // bytes or the new ones, never a file whose bytes did not arrive.
    bool done = !error_ && system::flush(handle_, error);
    if (done && !newFile_.empty()) {
        switch (system::putInPlace(handle_, newFile_, target_, error)) {
        case system::Placed::Done:
            newFile_.clear();
            done = !error;
            break;
        case system::Placed::Refused:
            done = copyInPlace();
            break;
        case system::Placed::Failed:
            done = false;
            break;
        }
    }
    if (error) {
        recordError(error);
    }
    return close() && done;
}

// Where the system refuses to put the new file in place, its bytes are written into the
// named file itself, as a plain open would have written them.
bool OsFile::copyInPlace() {
    Handle target = openInPlace(NoHandle);
    if (target == NoHandle) {
        return false;
    }
    std::array<char, 4096> buffer{};
    bool done = true;
    for (;;) {
        std::error_code error;
        const std::ptrdiff_t got = byteCalls().read(handle_, buffer.data(), buffer.size(), error);
        if (got == 0) {
            break;
        }
        if (got < 0) {
            recordError(error);
            done = false;
            break;
        }
        if (!writeAllTo(target, buffer.data(), static_cast<std::size_t>(got))) {
            done = false;
            break;
        }
    }
    std::error_code error;
    if (done && !system::flush(target, error)) {
        recordError(error);
        done = false;
    }
    return closeHandle(target) && done;
}

bool OsFile::close() {
    const bool closed = closeHandle(handle_);
    if (!newFile_.empty()) {
        system::remove(newFile_);
        newFile_.clear();
    }
    return closed;
}

bool OsFile::closeHandle(Handle& handle) {
    if (handle == NoHandle) {
        return true;
    }
    std::error_code error;
    const bool closed = system::close(handle, error);
    handle = NoHandle;
    if (!closed) {
        recordError(error);
    }
    return closed;
}

} // namespace files
