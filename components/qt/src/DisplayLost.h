// DisplayLost: the end of a program whose X display went away while it ran.
#pragma once

namespace components::qt {

// Prints "PROGRAM: lost the connection to the display" on stderr and ends the process with
// exit code 1 at once, with no destructor run: tearing down windows whose display is gone
// crashes.
[[noreturn]] void EndForTheLostDisplay();

// Xlib, beneath Qt's X11 platform, may notice the broken connection before Qt does. Its I/O
// error handler would print its own lines and exit; from this call on, the process ends with
// EndForTheLostDisplay instead. Call it once the platform has opened its display.
void EndForTheLostDisplayWhenXlibNoticesIt();

} // namespace components::qt
