// ButtonWindow: creation, caption and click of a push button.
#include "ButtonWindow.h"

#include "FormWindow.h"
#include "WideText.h"
#include "components/TButton.h"

namespace components::win32 {

ButtonWindow::ButtonWindow(TButton& button, FormWindow& form)
    : ButtonWindow(form, form.AddCommand([&button] { button.Click(); })) {}

// The window's id is the command's: its clicks reach the form as WM_COMMAND with that id.
ButtonWindow::ButtonWindow(FormWindow& form, int commandId)
    : ChildPeer(form, L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0, commandId), commandId_(commandId) {}

ButtonWindow::~ButtonWindow() {
    Form().RemoveCommand(commandId_);
}

void ButtonWindow::SetCaption(const UnicodeString& caption) {
    ::SetWindowTextW(Handle(), Wide(caption));
}

} // namespace components::win32
