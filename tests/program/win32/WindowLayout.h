// What filedemo.exe's window shows, read from outside: its client size, its controls' places
// and the height of the memo's lines; and what the form's design gives at a resolution.
#pragma once

#include "Driver.h"

#include <map>
#include <string>

namespace driver {

// The resolution of the desktop that the test run started this test on (FILEDEMO_SCREEN_DPI,
// 96 when unset): see scripts/wine-emulator.sh.
int DesktopPixelsPerInch();

// Where an EDIT control shows the character with that index: the top of its line.
int TopOfCharacter(HWND edit, int index);

// Each measure by name: the client width and height, each control's left, top, width and
// height in the client area, and the height of the memo's lines (measured between its first
// two, so the memo must hold at least two lines).
using Layout = std::map<std::string, int>;
Layout LayoutOf(const FileDemo& program);

// The layout that the form's design gives on a screen of that resolution.
Layout DesignedLayout(int pixelsPerInch);

} // namespace driver
