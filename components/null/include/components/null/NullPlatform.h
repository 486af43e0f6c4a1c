// The null back end: windows that exist only in memory, for fast tests of the components and
// of the program's commands. A test plays the user: it answers the file dialogs, reads the
// error boxes, clicks buttons and types into memos.
#pragma once

#include "components/UnicodeString.h"
#include "components/backend/Backend.h"

#include <functional>
#include <optional>
#include <vector>

class TButton;
class TForm;
class TMemo;

namespace components::null {

struct ShownErrorBox {
    UnicodeString title;
    UnicodeString message;
    TForm* owner;
};

struct ShownFileDialog {
    backend::FileDialogRequest request;
    TForm* owner;
};

// The user's answers to the next file dialogs, in order: a full path confirms it,
// std::nullopt cancels. A dialog shown with no answer left is cancelled.
void AnswerFileDialog(std::optional<UnicodeString> answer);
// Every file dialog and error box shown since the last Reset.
const std::vector<ShownFileDialog>& FileDialogs();
const std::vector<ShownErrorBox>& ErrorBoxes();
// Forgets the answers, dialogs and boxes, and the screen set below.
void Reset();

// The screen's resolution and the text height it gives the form's font (96 and 13 unless
// set).
void SetScreen(int pixelsPerInch, int textHeight);
// The form's window moves to a screen of that resolution and text height, as the window
// system tells it.
void MoveToScreen(TForm& form, int pixelsPerInch, int textHeight);

// The user clicks the button, types text at the end of the memo ("\n" for Return), or
// closes the form.
void Click(TButton& button);
void Type(TMemo& memo, const UnicodeString& text);
void CloseWindow(TForm& form);

// Queues something the user does while the message loop runs; the loop ends when the main
// form is closed or nothing is left to do.
void Post(std::function<void()> action);

// The state of a window as the user would see it.
UnicodeString Caption(const TForm& form);
UnicodeString Caption(const TButton& button);
std::vector<backend::ControlPeer*> TabOrder(const TForm& form);

} // namespace components::null
