// The name of a file that a save makes beside the one it saves.
#pragma once

#include <filesystem>

namespace files {

// A name in the folder that differs from call to call: ".~1a2b3c4d". Short, and of one length
// whatever the saved file's name, so that a file whose name is as long as the system allows is
// saved safely too. Hidden on POSIX systems by its dot (on Windows by an attribute). A save
// makes its file only if the name is new, and takes the next name where another file has it.
std::filesystem::path newFileName(const std::filesystem::path& folder);

} // namespace files
