// The Win32 back end: raw Win32 windows for the component layer, built with mingw-w64.
//
//  [x] Windows XP SP3 (32-bit) and Server 2003 (64-bit) and later: nothing newer is imported,
//      Vista's functions are looked up when needed
//  [x] Form: top-level WS_OVERLAPPEDWINDOW, designed client size, caption, place chosen by
//      the system, clBtnFace or any colour, the form's font scaled to the screen's DPI
//  [x] Each monitor's own resolution (Windows 8.1 and later): a form moved to a monitor of
//      another one (WM_DPICHANGED) takes the suggested place, and its font and layout are
//      made again as for a form created there; the functions for it are looked up
//  [x] Button: BUTTON push button, the default one while it has the focus; a click (mouse,
//      Space, Enter) raises OnClick
//  [x] Memo: multi-line word-wrapping EDIT, no text limit, lines appended in constant time,
//      logical lines (CR LF) counted and read, vertical/horizontal scroll bars
//  [x] Focus on the first control at start, Tab order through the dialog manager (Tab also
//      leaves the memo rather than typing a tab character); Escape closes nothing, not even
//      from the memo (which would, as an EDIT in a dialog)
//  [x] File dialogs: COM (Vista and later), classic GetOpen/GetSaveFileNameW otherwise (XP,
//      Server 2003, or where the COM dialogs cannot be created)
//  [x] Error box: MessageBoxW with the error icon, owned by the main window
//  [x] A close request (task bar, WM_CLOSE) while a file dialog or box is up is refused
//  [x] Form descriptions as RCDATA resources; the icon MAINICON on the forms' windows
//  [x] No exception crosses a window procedure: callbacks go through Application->Dispatch
//  [ ] Font colour of the controls (they draw with the system's text colour)
//  [ ] Forms that move their controls when resized (the controls keep their places)
#include "WindowClass.h"
#include "components/backend/Backend.h"

namespace components::backend {

namespace {
bool comInitialized = false;
bool platformInitialized = false;
} // namespace

void InitializePlatform() {
    if (platformInitialized) {
        return;
    }
    platformInitialized = true;
    // The file dialogs are COM objects that want a single-threaded apartment.
    comInitialized =
        SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    win32::FormWindowClass();
}

void ShutdownPlatform() {
    if (comInitialized) {
        ::CoUninitialize();
        comInitialized = false;
    }
    platformInitialized = false;
}

// Windows knows the program by its module: nothing needs the name handed over.
void SetProgramName(const char* /*name*/) {}

} // namespace components::backend
