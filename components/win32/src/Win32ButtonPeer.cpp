// Win32ButtonPeer: creation, caption, click and default state of a push button.
#include "Win32ButtonPeer.h"

#include "WideText.h"
#include "Win32FormPeer.h"
#include "components/TButton.h"

namespace components::win32 {

namespace {

// In a dialog, the push button that has the focus is the default one, which Enter presses
// (the form names it so to the dialog manager: DM_GETDEFID) and which shows it with a heavier
// frame. The dialog manager gives it that style only when its own Tab moves the focus: the
// button takes it with the focus however that came (at start, by a click, back after a box)
// and gives it up with it.
LRESULT CALLBACK DefaultWhileFocused(HWND button, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR /*id*/, DWORD_PTR /*data*/) noexcept {
    switch (message) {
    case WM_SETFOCUS:
        ::SendMessageW(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        break;
    case WM_KILLFOCUS:
        ::SendMessageW(button, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        break;
    case WM_NCDESTROY:
        ::RemoveWindowSubclass(button, &DefaultWhileFocused, 0);
        break;
    default:
        break;
    }
    return ::DefSubclassProc(button, message, wParam, lParam);
}

} // namespace

Win32ButtonPeer::Win32ButtonPeer(TButton& button, Win32FormPeer& form)
    : Win32ButtonPeer(form, form.AddCommand([&button] { button.Click(); })) {}

// The window's id is the command's: its clicks reach the form as WM_COMMAND with that id.
Win32ButtonPeer::Win32ButtonPeer(Win32FormPeer& form, int commandId)
    : ChildPeer(form, L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0, commandId), commandId_(commandId) {
    ::SetWindowSubclass(Handle(), &DefaultWhileFocused, 0, 0);
}

Win32ButtonPeer::~Win32ButtonPeer() {
    Form().RemoveCommand(commandId_);
}

void Win32ButtonPeer::SetCaption(const UnicodeString& caption) {
    ::SetWindowTextW(Handle(), Wide(caption));
}

} // namespace components::win32

std::unique_ptr<components::backend::ButtonPeer>
components::backend::CreateButtonPeer(TButton& button, FormPeer& parent) {
    return std::make_unique<win32::Win32ButtonPeer>(button,
                                                    dynamic_cast<win32::Win32FormPeer&>(parent));
}
