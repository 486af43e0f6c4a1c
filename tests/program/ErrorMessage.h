// The text of the error box a failed command shows: the file and the system's reason.
#pragma once

#include "ProgramFixture.h"

#include <filesystem>
#include <string>

namespace filedemo::test {

// "Could not save "/tmp/x/table.txt": Permission denied."
inline std::string CommandError(Command command, const std::filesystem::path& name,
                                const std::string& reason) {
    const std::u8string path = name.u8string();
    return std::string("Could not ") + (command == Command::Save ? "save" : "open") + " \"" +
           std::string(path.begin(), path.end()) + "\": " + reason + ".";
}

} // namespace filedemo::test
