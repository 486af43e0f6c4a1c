// The calls beneath OsFile that differ from system to system: one implementation for POSIX
// systems (SystemFilePosix.cpp) and one for Windows (SystemFileWin32.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>

namespace files::system {

// A descriptor or a Windows HANDLE; both a failed open() and INVALID_HANDLE_VALUE are -1.
using Handle = std::intptr_t;
inline constexpr Handle NoHandle = -1;

// What a save finds under the name it writes to.
struct SaveTarget {
    // The file that gets the new contents: the name with its symbolic links followed.
    std::filesystem::path file;
    // The existing file, opened for writing but not truncated; NoHandle for a new name.
    Handle existing = NoHandle;
    // Whether a new file can take the existing one's place keeping all it is; always true
    // for a new name.
    bool replaceable = false;
};

// Finds the file that a save of `name` writes and opens it if it exists. Sets `error` if it
// cannot be written at all, as a plain open for writing would refuse it.
SaveTarget findSaveTarget(const std::filesystem::path& name, std::error_code& error);

// Creates the new file `name` to take the place of target.file, open for reading and writing,
// hidden while it is new, and with everything the existing file is that a rename would not
// keep. NoHandle if it cannot be made so; `nameTaken` then says whether another file has
// that name.
Handle createNewFile(const std::filesystem::path& name, const SaveTarget& target, bool& nameTaken);

// Opens `file` for writing and truncates it, as a plain open would; `existing` is the file
// already opened by findSaveTarget, which this takes over, or NoHandle.
Handle openInPlace(const std::filesystem::path& file, Handle existing, std::error_code& error);

// Opens a file that is no pipe or socket for reading. `size` is a regular file's size, or
// empty for a device, which is read until it has nothing to give.
Handle openForReading(const std::filesystem::path& name, std::optional<std::uint64_t>& size,
                      std::error_code& error);

// Puts the new file, written and flushed, in place of `target` in one step, and makes that
// step durable.
enum class Placed {
    Done,
    // The system cannot put a new file there (a mount point, a file in use): `newFile` is
    // left as it was, open for reading from its start, so that its bytes can be copied in
    // place.
    Refused,
    Failed,
};
// Done with `error` set: in place, but not known to be on the disk. `newFile` may come back
// closed (NoHandle).
Placed putInPlace(Handle& newFile, const std::filesystem::path& newFileName,
                  const std::filesystem::path& target, std::error_code& error);

// The system's calls that move bytes: the number moved, or -1 with the system's error.
std::ptrdiff_t read(Handle handle, char* data, std::size_t size, std::error_code& error);
std::ptrdiff_t write(Handle handle, const char* data, std::size_t size, std::error_code& error);

// Flushes what was written to the disk, where the handle is a file on one.
bool flush(Handle handle, std::error_code& error);
bool close(Handle handle, std::error_code& error);
void remove(const std::filesystem::path& name);

// Whether a read error only means that a device has nothing to give now.
bool nothingToGiveNow(std::error_code error);
// The error for a write that took no bytes: asked again, it would take none again.
std::error_code writeTookNothing();

} // namespace files::system
