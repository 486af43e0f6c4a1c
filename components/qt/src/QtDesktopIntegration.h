// How the program's windows present themselves to the desktop: to the shell, which matches
// a window to its desktop entry and icon, and to assistive technologies such as screen readers.
#pragma once

namespace components::qt {

// Names the running program after its desktop entry (the Wayland app_id, and the desktop
// file hint on X11). Call before the first window is shown.
void SetDesktopFileName();

// Makes every form's window known to assistive technologies as a frame, an application's
// main window, rather than as a plain filler. Call once a QApplication exists.
void InstallFormAccessibility();

} // namespace components::qt
