// A file dialog that cannot be shown is an error, not a cancel: the COM dialog throws
// Exception, which the application shows in an error box, rather than returning no name.
// (Wine's classic dialog cannot be tested so: with an owner that is gone it returns at once
// as if cancelled, without the CDERR_DIALOGFAILURE that Windows reports.)
#include "components/Exception.h"
#include "components/TApplication.h"
#include "components/win32/FileDialog.h"

#include <gtest/gtest.h>

namespace {

using components::backend::FileDialogRequest;

BOOL CALLBACK CancelDialog(HWND window, LPARAM /*unused*/) {
    ::PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
    return TRUE;
}

// A safety net: a dialog that does appear is cancelled after a while, so a test that fails
// does not wait for ever.
void CALLBACK CancelDialogs(HWND /*window*/, UINT /*message*/, UINT_PTR /*timer*/, DWORD /*time*/) {
    ::EnumThreadWindows(::GetCurrentThreadId(), &CancelDialog, 0);
}

// The handle of a window that no longer exists: no dialog can be owned by it.
HWND DestroyedWindow() {
    const HWND window =
        ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ::DestroyWindow(window);
    return window;
}

TEST(FileDialogFailure, IsAnExceptionNotACancel) {
    Application->Initialize();
    for (const auto purpose :
         {FileDialogRequest::Purpose::Save, FileDialogRequest::Purpose::Open}) {
        SCOPED_TRACE(purpose == FileDialogRequest::Purpose::Save ? "Save" : "Open");
        FileDialogRequest request;
        request.purpose = purpose;
        request.title = "A dialog that cannot be shown";
        request.fileName = "*.txt";
        request.fileTypes = {{"Text", {"*.txt"}}};
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 3000, &CancelDialogs);
        EXPECT_THROW((void)components::win32::ShowComFileDialog(request, DestroyedWindow()),
                     Exception);
        ::KillTimer(nullptr, timer);
    }
}

} // namespace
