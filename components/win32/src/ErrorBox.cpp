// ShowErrorBox: a modal message box with the error icon, owned by the form's window.
#include "WideText.h"
#include "Win32FormPeer.h"
#include "components/TForm.h"

namespace components::backend {

void ShowErrorBox(const UnicodeString& title, const UnicodeString& message, TForm* owner) {
    ::MessageBoxW(win32::WindowOf(owner), win32::Wide(message), win32::Wide(title),
                  MB_OK | MB_ICONERROR);
}

} // namespace components::backend
