// ExecuteFileDialog: the COM dialog where the system has it, else the classic dialog.
#include "components/win32/FileDialog.h"

#include "WideText.h"
#include "Win32FormPeer.h"
#include "components/TForm.h"

namespace components::win32 {

// Joins the patterns with semicolons, so "*.txt" and "*.log" give "*.txt;*.log"; a type without
// patterns gives "*.*", which matches every file.
std::wstring JoinedPatterns(const backend::FileType& type) {
    std::wstring joined;
    for (const UnicodeString& pattern : type.patterns) {
        if (!joined.empty()) {
            joined += L';';
        }
        joined += Wide(pattern);
    }
    return joined.empty() ? L"*.*" : joined;
}

} // namespace components::win32

namespace components::backend {

std::optional<UnicodeString> ExecuteFileDialog(const FileDialogRequest& request, TForm* owner) {
    const HWND ownerWindow = win32::WindowOf(owner);
    win32::FileDialogOutcome outcome = win32::ShowComFileDialog(request, ownerWindow);
    // Once the COM dialog was available its result is final, even with nothing chosen; testing the
    // choice instead could open a second dialog after a cancelled one.
    if (outcome.available) {
        return std::move(outcome.chosen);
    }
    return win32::ShowClassicFileDialog(request, ownerWindow);
}

} // namespace components::backend
