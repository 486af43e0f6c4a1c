// ApplicationStart: the QApplication of a program, and what happens when it has no display to
// show its windows on, at start-up or later.
#pragma once

#include <QApplication>

#include <memory>

namespace components::qt {

// Makes the program's QApplication. When Qt cannot open a window (no display set, a display
// that does not answer, a platform plugin that cannot start), the process prints one line
// "PROGRAM: cannot open a window: REASON" on stderr and ends with exit code 1, where Qt would
// abort. Should its X display go away later, whether Qt or Xlib beneath it notices first, the
// process ends with exit code 1 and the one line "PROGRAM: lost the connection to the display",
// without tearing down windows whose display is gone.
std::unique_ptr<QApplication> StartApplication(int& argc, char** argv);

} // namespace components::qt
