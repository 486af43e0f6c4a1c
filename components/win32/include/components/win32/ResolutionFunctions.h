// The functions of newer Windows with which a window's resolution is read and followed. The
// program runs on Windows XP too, so it looks them up by name while it runs; tests may change
// them to act as an older system.
#pragma once

#include "components/win32/Win32Api.h"

namespace components::win32 {

struct ResolutionFunctions {
    // Windows 10 1607 (user32): a window's own resolution, its frame at a resolution, and the
    // frame that follows the window's resolution.
    UINT(WINAPI* getDpiForWindow)(HWND) = nullptr;
    BOOL(WINAPI* adjustWindowRectExForDpi)(RECT*, DWORD, BOOL, DWORD, UINT) = nullptr;
    BOOL(WINAPI* enableNonClientDpiScaling)(HWND) = nullptr;
    // Windows 8.1 (shcore): a monitor's resolution, of a kind (MONITOR_DPI_TYPE).
    HRESULT(WINAPI* getDpiForMonitor)(HMONITOR, int, UINT*, UINT*) = nullptr;
};

// This system's, null where it lacks them: looked up on first use.
ResolutionFunctions& SystemResolutionFunctions();

} // namespace components::win32
