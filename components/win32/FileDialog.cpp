// ExecuteFileDialog: the COM dialog where the system has it, else the classic dialog.
#include "FileDialog.h"

#include "FormWindow.h"
#include "components/TForm.h"

namespace components::backend {

std::optional<UnicodeString> ExecuteFileDialog(const FileDialogRequest& request, TForm* owner) {
    HWND ownerWindow = nullptr;
    if (owner != nullptr) {
        if (const auto* form = dynamic_cast<const win32::FormWindow*>(&owner->Peer())) {
            ownerWindow = form->Handle();
        }
    }
    win32::FileDialogOutcome outcome = win32::ShowComFileDialog(request, ownerWindow);
    if (outcome.available) {
        return std::move(outcome.chosen);
    }
    return win32::ShowClassicFileDialog(request, ownerWindow);
}

} // namespace components::backend
