// ButtonWindow: creation, caption, click and default state of a push button.
#include "ButtonWindow.h"

#include "FormWindow.h"
#include "WideText.h"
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

ButtonWindow::ButtonWindow(TButton& button, FormWindow& form)
    : ButtonWindow(form, form.AddCommand([&button] { button.Click(); })) {}

// The window's id is the command's: its clicks reach the form as WM_COMMAND with that id.
ButtonWindow::ButtonWindow(FormWindow& form, int commandId)
    : ChildPeer(form, L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0, commandId), commandId_(commandId) {
    ::SetWindowSubclass(Handle(), &DefaultWhileFocused, 0, 0);
}

ButtonWindow::~ButtonWindow() {
    Form().RemoveCommand(commandId_);
}

void ButtonWindow::SetCaption(const UnicodeString& caption) {
    ::SetWindowTextW(Handle(), Wide(caption));
}

} // namespace components::win32
