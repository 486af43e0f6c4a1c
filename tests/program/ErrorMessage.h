// The text of the error box a failed command shows: the file and the system's reason.
#pragma once

#include "ProgramFixture.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace filedemo::test {

// The reason the system gives for an error: POSIX systems are expected to say reasonText;
// on Windows the text is whatever the system says for windowsError, without its full stop.
inline std::string SystemReason([[maybe_unused]] const char* reasonText,
                                [[maybe_unused]] int windowsError) {
#ifdef _WIN32
    std::string reason = std::system_category().message(windowsError);
    while (!reason.empty() && (reason.back() == '.' || reason.back() == '\n' ||
                               reason.back() == '\r' || reason.back() == ' ')) {
        reason.pop_back();
    }
    return reason;
#else
    return reasonText;
#endif
}

// "Could not save "/tmp/x/table.txt": Permission denied."
inline std::string CommandError(Command command, const std::filesystem::path& name,
                                const std::string& reason) {
    return std::string("Could not ") + (command == Command::Save ? "save" : "open") + " \"" +
           PathText(name).ToUtf8() + "\": " + reason + ".";
}

} // namespace filedemo::test
