// The calls beneath FileSaver and FileReader that differ from system to system: one
// implementation for Linux (SystemFileLinux.cpp, SaveLinux.cpp) and one for Windows
// (SystemFileWin32.cpp, SaveWin32.cpp). Each makes its system calls through the system's seam
// (LinuxCalls.h, Win32Calls.h), which tests may swap.
#pragma once

#include "files/Handle.h"
#include "files/SavePlan.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>

namespace files::system {

// Decides how a save of `name` goes and opens what it needs for that: the named file, the
// temporary file beside it. Nothing is changed yet, except that a file written in place is
// truncated.
SavePlan planSave(const std::filesystem::path& name);

// Ends a save whose contents are all written: flushes them to the disk and, for a new file,
// puts it in the named file's place. Closes everything the plan holds.
SaveEnd finishSave(SavePlan& plan);

// Ends a save that will not be finished: removes the new file, or a name that the save made,
// and closes everything the plan holds. The named file stays as it is.
SaveEnd abandonSave(SavePlan& plan);

// Opens a file that is no pipe or socket for reading. `size` is a regular file's size, or
// empty for a device, which is read until it has nothing to give.
Handle openForReading(const std::filesystem::path& name, std::optional<std::uint64_t>& size,
                      std::error_code& error);

// The number of bytes moved, or -1 with the system's error.
std::ptrdiff_t read(Handle handle, char* data, std::size_t size, std::error_code& error);
std::ptrdiff_t write(Handle handle, const char* data, std::size_t size, std::error_code& error);

bool close(Handle handle, std::error_code& error);

// Whether a read error only means that a device has nothing to give now.
bool nothingToGiveNow(std::error_code error);
// The error for a write that took no bytes: asked again, it would take none again.
std::error_code writeTookNothing();

} // namespace files::system
