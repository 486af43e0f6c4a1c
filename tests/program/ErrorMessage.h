// The text of the error box a failed command shows: the file and the system's reason.
#pragma once

#include "ProgramFixture.h"

#include <filesystem>
#include <string>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace filedemo::test {

// The reason the system gives for an error: POSIX systems are expected to say reasonText;
// on Windows the text is what the system says for windowsError in the user's language,
// without its full stop.
inline std::string SystemReason([[maybe_unused]] const char* reasonText,
                                [[maybe_unused]] int windowsError) {
#ifdef _WIN32
    wchar_t text[512] = {};
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                         static_cast<DWORD>(windowsError), 0, text, 512, nullptr);
    std::u16string reason(reinterpret_cast<const char16_t*>(text), length);
    while (!reason.empty() && (reason.back() == u'.' || reason.back() == u'\n' ||
                               reason.back() == u'\r' || reason.back() == u' ')) {
        reason.pop_back();
    }
    return UnicodeString(reason).ToUtf8();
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
