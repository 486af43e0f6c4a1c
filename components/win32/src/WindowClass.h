// The window class of the forms' top-level windows.
#pragma once

#include "components/win32/Win32Api.h"

namespace components::win32 {

// Registers the class on first use (with the program's MAINICON) and returns its name.
const wchar_t* FormWindowClass();
// Whether the window is a form's top-level window.
bool IsFormWindow(HWND window) noexcept;

} // namespace components::win32
