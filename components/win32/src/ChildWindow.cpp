// ChildWindow: creating, placing, focusing and re-creating a control's window.
#include "components/win32/ChildWindow.h"

#include "WideText.h"
#include "Win32FormPeer.h"
#include "components/Exception.h"

#include <cstdint>

namespace components::win32 {

namespace {

// Child windows take their id where a top-level window takes its menu.
HMENU ChildId(int id) {
    // Widened to pointer size first, since int is narrower than a handle in a 64-bit build.
    return reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id));
}

} // namespace

ChildWindow::ChildWindow(Win32FormPeer& form, const wchar_t* className, DWORD style,
                         DWORD extendedStyle, int id)
    : form_(form), className_(className), style_(style), extendedStyle_(extendedStyle), id_(id) {
    window_ = Create(style_, extendedStyle_);
}

ChildWindow::~ChildWindow() {
    // Asks Handle() rather than window_, which still holds its old value after the form's window
    // has taken this one down with it.
    if (Handle() != nullptr) {
        ::DestroyWindow(window_);
    }
}

HWND ChildWindow::Handle() const noexcept {
    // window_ is not cleared when the form's window goes, so the form's handle decides; the form
    // must outlive this object.
    return form_.Handle() != nullptr ? window_ : nullptr;
}

HWND ChildWindow::Create(DWORD style, DWORD extendedStyle) const {
    // The window starts with no size and shows nothing until Place or Recreate gives it bounds.
    const HWND window =
        ::CreateWindowExW(extendedStyle, className_, L"", style | WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                          form_.Handle(), ChildId(id_), ::GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) {
        throw Exception("A control's window could not be created.");
    }
    ::SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(form_.Font()), FALSE);
    return window;
}

void ChildWindow::Place(const backend::Bounds& bounds) {
    ::SetWindowPos(Handle(), nullptr, bounds.left, bounds.top, bounds.width, bounds.height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

bool ChildWindow::HasFocus() const {
    return Handle() != nullptr && ::GetFocus() == window_;
}

void ChildWindow::TakeFocus() {
    ::SetFocus(Handle());
}

void ChildWindow::Recreate(DWORD style, DWORD extendedStyle) {
    const HWND old = Handle();
    if (old == nullptr) {
        return;
    }
    // Created before anything else changes: if this throws, the old window and the stored styles
    // stay as they were.
    const HWND replacement = Create(style, extendedStyle);
    // The rectangle comes in screen coordinates, but a child is placed in its parent's client
    // area: with the form's client area starting at x = 100, a left edge of 110 becomes 10.
    // Inserted right behind the old window, the new one inherits its z-order once that is
    // destroyed.
    RECT bounds{};
    ::GetWindowRect(old, &bounds);
    ::MapWindowPoints(nullptr, form_.Handle(), reinterpret_cast<POINT*>(&bounds), 2);
    ::SetWindowPos(replacement, old, bounds.left, bounds.top, bounds.right - bounds.left,
                   bounds.bottom - bounds.top, SWP_NOACTIVATE);
    ::SetWindowTextW(replacement, WindowText(old).c_str());
    // Read before the old window is destroyed, which would take the focus away from it.
    const bool hadFocus = ::GetFocus() == old;
    window_ = replacement;
    style_ = style;
    extendedStyle_ = extendedStyle;
    ::DestroyWindow(old);
    if (hadFocus) {
        ::SetFocus(window_);
    }
}

} // namespace components::win32
