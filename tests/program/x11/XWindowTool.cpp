// xwindow: finds a program's top-level X window and closes it the way a window manager
// would, for black-box runs of the program under a virtual display (with no window manager).
//
//   xwindow wait PID TIMEOUT_MS     prints the id of PID's first mapped top-level window
//   xwindow close WINDOW            asks the window to close (WM_DELETE_WINDOW)
//   xwindow cycle TIMEOUT_MS PROGRAM [ARGUMENT...]
//                                   starts PROGRAM, waits for its window, closes it and waits
//                                   for the program to end; prints the milliseconds from
//                                   start to exit and exits with the program's exit code
//   xwindow mapped TIMEOUT_MS TITLE COMMAND [ARGUMENT...]
//                                   runs COMMAND (a click, say) and waits for a top-level
//                                   window titled TITLE to be mapped; prints the milliseconds
//                                   from just before COMMAND to the window's map
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

class Connection {
public:
    Connection() : display_(XOpenDisplay(nullptr)) {
        if (display_ == nullptr) {
            std::fprintf(stderr, "xwindow: cannot open the display \"%s\"\n",
                         XDisplayName(nullptr));
            std::exit(2);
        }
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Connection(Connection&&) = delete;
    Connection& operator=(Connection&&) = delete;
    ~Connection() { XCloseDisplay(display_); }
    operator ::Display*() const { return display_; } // NOLINT(google-explicit-constructor)

private:
    ::Display* display_;
};

Atom Intern(::Display* display, const char* name) {
    return XInternAtom(display, name, False);
}

// The process id a client put on its window, if any.
std::optional<long> WindowPid(::Display* display, Window window) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, Intern(display, "_NET_WM_PID"), 0, 1, False,
                           XA_CARDINAL, &type, &format, &count, &remaining, &data) != Success) {
        return std::nullopt;
    }
    std::optional<long> pid;
    if (data != nullptr && type == XA_CARDINAL && format == 32 && count == 1) {
        pid = *reinterpret_cast<const long*>(data); // format 32 arrives as long
    }
    if (data != nullptr) {
        XFree(data);
    }
    return pid;
}

bool IsMappedWindowOf(::Display* display, Window window, long pid) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) != 0 &&
           attributes.map_state == IsViewable && WindowPid(display, window) == pid;
}

// A mapped child of the root window that belongs to the process.
std::optional<Window> FindMappedWindow(::Display* display, long pid) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
        return std::nullopt;
    }
    std::optional<Window> found;
    for (unsigned int i = 0; i < count && !found; ++i) {
        if (IsMappedWindowOf(display, children[i], pid)) {
            found = children[i];
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

// Waits for the window: one look at the windows there already, then only at each window
// that gets mapped, as the root window reports it. Gives up early when stillRunning says the
// process has ended.
template <class StillRunning>
std::optional<Window> WaitForWindow(::Display* display, long pid, Clock::time_point deadline,
                                    StillRunning stillRunning) {
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    if (auto window = FindMappedWindow(display, pid)) {
        return window;
    }
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && IsMappedWindowOf(display, event.xmap.window, pid)) {
                return event.xmap.window;
            }
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || !stillRunning()) {
            return std::nullopt;
        }
        // Short waits: a process that exits maps nothing, and is noticed soon.
        pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
        poll(&descriptor, 1, static_cast<int>(std::min<long>(left.count(), 50)));
    }
}

void SendDeleteWindow(::Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = Intern(display, "WM_PROTOCOLS");
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(Intern(display, "WM_DELETE_WINDOW"));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

int Usage() {
    std::fprintf(stderr, "usage: xwindow wait PID TIMEOUT_MS | close WINDOW | "
                         "cycle TIMEOUT_MS PROGRAM [ARGUMENT...] | "
                         "mapped TIMEOUT_MS TITLE COMMAND [ARGUMENT...]\n");
    return 2;
}

bool IsTitled(::Display* display, Window window, const std::string& title) {
    char* name = nullptr;
    const bool titled = XFetchName(display, window, &name) != 0 && name != nullptr && name == title;
    if (name != nullptr) {
        XFree(name);
    }
    return titled;
}

// Starts the command, with the display's connection closed in it; its process id.
pid_t Start(::Display* display, char** command) {
    const pid_t child = fork();
    if (child == 0) {
        close(ConnectionNumber(display));
        execvp(command[0], command);
        std::perror("xwindow: exec");
        _exit(127);
    }
    if (child < 0) {
        std::perror("xwindow: fork");
    }
    return child;
}

int Wait(long pid, long timeoutMs) {
    const Connection display;
    const auto window =
        WaitForWindow(display, pid, Clock::now() + std::chrono::milliseconds(timeoutMs),
                      [pid] { return kill(static_cast<pid_t>(pid), 0) == 0; });
    if (!window) {
        std::fprintf(stderr, "xwindow: process %ld mapped no window in %ld ms\n", pid, timeoutMs);
        return 1;
    }
    std::printf("%lu\n", *window);
    return 0;
}

int Close(Window window) {
    const Connection display;
    SendDeleteWindow(display, window);
    return 0;
}

int Cycle(long timeoutMs, char** command) {
    const Connection display;
    const auto start = Clock::now();
    const pid_t child = Start(display, command);
    if (child < 0) {
        return 2;
    }
    int status = 0;
    bool exited = false;
    const auto window =
        WaitForWindow(display, child, start + std::chrono::milliseconds(timeoutMs), [&] {
            exited = waitpid(child, &status, WNOHANG) == child;
            return !exited;
        });
    if (!window) {
        std::fprintf(stderr, "xwindow: %s mapped no window\n", command[0]);
        if (!exited) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
        }
        return 1;
    }
    SendDeleteWindow(display, *window);
    waitpid(child, &status, 0);
    const std::chrono::duration<double, std::milli> elapsed = Clock::now() - start;
    std::printf("%.3f\n", elapsed.count());
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int Mapped(long timeoutMs, const std::string& title, char** command) {
    const Connection display;
    XSelectInput(display, DefaultRootWindow(static_cast<::Display*>(display)),
                 SubstructureNotifyMask);
    XSync(display, False);
    const auto start = Clock::now();
    const pid_t child = Start(display, command);
    if (child < 0) {
        return 2;
    }
    const auto deadline = start + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && IsTitled(display, event.xmap.window, title)) {
                const std::chrono::duration<double, std::milli> elapsed = Clock::now() - start;
                std::printf("%.3f\n", elapsed.count());
                waitpid(child, nullptr, 0);
                return 0;
            }
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            std::fprintf(stderr, "xwindow: no window \"%s\" was mapped\n", title.c_str());
            waitpid(child, nullptr, 0);
            return 1;
        }
        pollfd descriptor{ConnectionNumber(static_cast<::Display*>(display)), POLLIN, 0};
        poll(&descriptor, 1, static_cast<int>(left.count()));
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "wait" && argc == 4) {
        return Wait(std::strtol(argv[2], nullptr, 10), std::strtol(argv[3], nullptr, 10));
    }
    if (command == "close" && argc == 3) {
        return Close(static_cast<Window>(std::strtoul(argv[2], nullptr, 0)));
    }
    if (command == "cycle" && argc >= 4) {
        return Cycle(std::strtol(argv[2], nullptr, 10), argv + 3);
    }
    if (command == "mapped" && argc >= 5) {
        return Mapped(std::strtol(argv[2], nullptr, 10), argv[3], argv + 4);
    }
    return Usage();
}
