// DisplayLost: Xlib's I/O error handler is the one place where every layer's notice of a
// broken X connection can meet. Compiled on its own: Xlib's headers define macros (None,
// Bool, KeyPress, ...) that would rename Qt's identifiers in the sources compiled after it.
#include "DisplayLost.h"

#include <X11/Xlib.h>

#include <unistd.h>

#include <atomic>
#include <cerrno> // program_invocation_short_name
#include <cstdio>
#include <cstdlib>

namespace components::qt {

namespace {

[[noreturn]] int EndOnXlibIoError(Display* /*display*/) {
    EndForTheLostDisplay();
}

} // namespace

void EndForTheLostDisplay() {
    // Every toolkit's thread that reads the display may notice at once: one says so and ends
    // the process, the others wait for that.
    static std::atomic_flag said;
    if (said.test_and_set()) {
        for (;;) {
            pause();
        }
    }
    std::fprintf(stderr, "%s: lost the connection to the display\n", program_invocation_short_name);
    std::_Exit(EXIT_FAILURE);
}

// Xlib has one I/O error handler for every display of the process; Qt's X11 platform set its
// own when it opened its display, which prints a warning and then Xlib's lines. This one
// never returns, so Xlib's exit handler (one per display since libX11 1.7) is never reached.
void EndForTheLostDisplayWhenXlibNoticesIt() {
    XSetIOErrorHandler(EndOnXlibIoError);
}

} // namespace components::qt
