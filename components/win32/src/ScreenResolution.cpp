// ScreenResolution: a window's resolution and frame, through user32's newer functions where
// the system has them.
#include "ScreenResolution.h"

namespace components::win32 {

namespace {

constexpr int DefaultPixelsPerInch = 96;

// A function of user32 that only newer systems have, or null. The program imports user32, so
// it is loaded.
template <class Function> Function UserFunction(const char* name) {
    const HMODULE user = ::GetModuleHandleW(L"user32.dll");
    const FARPROC found = user != nullptr ? ::GetProcAddress(user, name) : nullptr;
    // Through void (*)(), which converts to any function pointer without a warning.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using EnableNonClientDpiScalingFunction = BOOL(WINAPI*)(HWND);

int SystemPixelsPerInch() {
    const HDC screen = ::GetDC(nullptr);
    const int pixelsPerInch = screen != nullptr ? ::GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen != nullptr) {
        ::ReleaseDC(nullptr, screen);
    }
    return pixelsPerInch > 0 ? pixelsPerInch : DefaultPixelsPerInch;
}

} // namespace

int WindowPixelsPerInch(HWND window) {
    static const auto getDpiForWindow = UserFunction<GetDpiForWindowFunction>("GetDpiForWindow");
    const UINT pixelsPerInch = getDpiForWindow != nullptr ? getDpiForWindow(window) : 0;
    return pixelsPerInch > 0 ? static_cast<int>(pixelsPerInch) : SystemPixelsPerInch();
}

SIZE WindowSizeForClient(HWND window, int width, int height, DWORD style, DWORD extendedStyle) {
    static const auto adjustForDpi =
        UserFunction<AdjustWindowRectExForDpiFunction>("AdjustWindowRectExForDpi");
    RECT frame{0, 0, width, height};
    if (adjustForDpi != nullptr) {
        adjustForDpi(&frame, style, FALSE, extendedStyle,
                     static_cast<UINT>(WindowPixelsPerInch(window)));
    } else {
        // Older systems draw every frame at the system's resolution.
        ::AdjustWindowRectEx(&frame, style, FALSE, extendedStyle);
    }
    return {frame.right - frame.left, frame.bottom - frame.top};
}

void ScaleFrameWithResolution(HWND window) {
    static const auto enable =
        UserFunction<EnableNonClientDpiScalingFunction>("EnableNonClientDpiScaling");
    if (enable != nullptr) {
        enable(window);
    }
}

} // namespace components::win32
