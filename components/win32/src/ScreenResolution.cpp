// ScreenResolution: a window's resolution and frame, through the newer functions where the
// system has them.
#include "ScreenResolution.h"

namespace components::win32 {

namespace {

constexpr int DefaultPixelsPerInch = 96;
// MONITOR_DPI_TYPE's MDT_EFFECTIVE_DPI: the resolution that the user's scale gives the monitor.
constexpr int EffectiveResolution = 0;

// Through void (*)(), which converts to any function pointer without a warning.
template <class Function> void Find(Function& function, HMODULE module, const char* name) {
    const FARPROC found = module != nullptr ? ::GetProcAddress(module, name) : nullptr;
    function = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

ResolutionFunctions LookUp() {
    ResolutionFunctions functions;
    // The program imports user32, so it is loaded.
    const HMODULE user = ::GetModuleHandleW(L"user32.dll");
    Find(functions.getDpiForWindow, user, "GetDpiForWindow");
    Find(functions.adjustWindowRectExForDpi, user, "AdjustWindowRectExForDpi");
    Find(functions.enableNonClientDpiScaling, user, "EnableNonClientDpiScaling");
    // shcore.dll, from the system folder only; it stays loaded. Systems before Windows 8 lack
    // it, and Windows XP the flag (the call fails there too).
    Find(functions.getDpiForMonitor,
         ::LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32),
         "GetDpiForMonitor");
    return functions;
}

int SystemPixelsPerInch() {
    const HDC screen = ::GetDC(nullptr);
    const int pixelsPerInch = screen != nullptr ? ::GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen != nullptr) {
        ::ReleaseDC(nullptr, screen);
    }
    return pixelsPerInch > 0 ? pixelsPerInch : DefaultPixelsPerInch;
}

} // namespace

ResolutionFunctions& SystemResolutionFunctions() {
    static ResolutionFunctions functions = LookUp();
    return functions;
}

int WindowPixelsPerInch(HWND window) {
    const ResolutionFunctions& functions = SystemResolutionFunctions();
    if (functions.getDpiForWindow != nullptr) {
        if (const UINT pixelsPerInch = functions.getDpiForWindow(window); pixelsPerInch > 0) {
            return static_cast<int>(pixelsPerInch);
        }
    }
    // Windows 8.1 and 10 before 1607 know each monitor's resolution, not yet a window's.
    if (functions.getDpiForMonitor != nullptr) {
        UINT horizontal = 0;
        UINT vertical = 0;
        const HMONITOR monitor = ::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
        if (SUCCEEDED(
                functions.getDpiForMonitor(monitor, EffectiveResolution, &horizontal, &vertical)) &&
            vertical > 0) {
            return static_cast<int>(vertical);
        }
    }
    return SystemPixelsPerInch();
}

SIZE WindowSizeForClient(HWND window, int width, int height, DWORD style, DWORD extendedStyle) {
    const ResolutionFunctions& functions = SystemResolutionFunctions();
    RECT frame{0, 0, width, height};
    if (functions.adjustWindowRectExForDpi != nullptr) {
        functions.adjustWindowRectExForDpi(&frame, style, FALSE, extendedStyle,
                                           static_cast<UINT>(WindowPixelsPerInch(window)));
    } else {
        // Older systems draw every frame at the system's resolution.
        ::AdjustWindowRectEx(&frame, style, FALSE, extendedStyle);
    }
    return {frame.right - frame.left, frame.bottom - frame.top};
}

void ScaleFrameWithResolution(HWND window) {
    if (const auto enable = SystemResolutionFunctions().enableNonClientDpiScaling) {
        enable(window);
    }
}

} // namespace components::win32
