// RunMessageLoop: the thread's message loop, with the dialog manager's keyboard handling
// (Tab, Shift+Tab, Enter, Space) for the forms' windows.
#include "Win32FormPeer.h"
#include "WindowClass.h"
#include "components/TForm.h"

namespace components::backend {

void RunMessageLoop(TForm& mainForm) {
    const auto* form = dynamic_cast<const win32::Win32FormPeer*>(&mainForm.Peer());
    if (form == nullptr || form->Handle() == nullptr) {
        return;
    }
    // Destroying the main form's window posts WM_QUIT, which makes GetMessageW return 0.
    MSG message{};
    for (;;) {
        const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            break;
        }
        const HWND topLevel = ::GetAncestor(message.hwnd, GA_ROOT);
        if (win32::IsFormWindow(topLevel) && ::IsDialogMessageW(topLevel, &message) != FALSE) {
            continue;
        }
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

} // namespace components::backend
