// The two kinds of file dialog: the COM dialog (Windows Vista and later) and the classic one.
#pragma once

#include "components/backend/Backend.h"
#include "components/win32/Win32Api.h"

#include <optional>
#include <string>

namespace components::win32 {

struct FileDialogOutcome {
    bool available = true;               // false: this kind of dialog cannot be created here
    std::optional<UnicodeString> chosen; // the full path, or nothing when cancelled
};

// A file type's patterns as the dialogs take them: "*.txt;*.text", or every file when the
// type has none.
std::wstring JoinedPatterns(const backend::FileType& type);

// Shows IFileSaveDialog / IFileOpenDialog. Throws Exception when the dialog fails.
FileDialogOutcome ShowComFileDialog(const backend::FileDialogRequest& request, HWND owner);
// Shows GetSaveFileNameW / GetOpenFileNameW. Throws Exception when the dialog fails.
std::optional<UnicodeString> ShowClassicFileDialog(const backend::FileDialogRequest& request,
                                                   HWND owner);

} // namespace components::win32
