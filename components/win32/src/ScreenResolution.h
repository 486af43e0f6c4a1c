// ScreenResolution: the resolution that a window is shown at, and its frame there. Windows
// 10 (1607) has functions for a window's own resolution, Windows 8.1 for a monitor's, which
// the program looks up while it runs (ResolutionFunctions.h); without them the system's
// resolution holds for every window.
#pragma once

#include "components/win32/ResolutionFunctions.h"
#include "components/win32/Win32Api.h"

namespace components::win32 {

// Sent by Windows 8.1 and later to a window of a program aware of each monitor's resolution
// when it has moved to a monitor of another one: the new resolution in wParam (the same in
// both words), the window's suggested rectangle there in lParam (a RECT*). The headers name it
// only for newer systems than the program's.
constexpr UINT WindowResolutionChanged = 0x02E0;

// The resolution of the screen the window is on, in pixels per inch: the window's own, else
// that of the monitor it is on, else the system's.
int WindowPixelsPerInch(HWND window);

// The size of the window, of that style, whose client area is width x height: with the frame
// as the system draws it, at the window's own resolution where the system has one (after a
// move to another monitor, Wine keeps drawing it at the system's).
SIZE WindowSizeForClient(HWND window, int width, int height, DWORD style, DWORD extendedStyle);

// Called in a top-level window's WM_NCCREATE: where the program runs aware of each monitor's
// resolution in the first way (Windows 10 1607, which does not know the second), the frame
// then follows the window's resolution, as it does by itself from Windows 10 1703 on.
void ScaleFrameWithResolution(HWND window);

} // namespace components::win32
