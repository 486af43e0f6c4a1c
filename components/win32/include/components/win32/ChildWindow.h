// ChildWindow: the window of a control inside a form's window, and ChildPeer, which makes it
// a control peer of the components.
#pragma once

#include "components/backend/Backend.h"
#include "components/win32/Win32Api.h"

namespace components::win32 {

class Win32FormPeer;

class ChildWindow {
public:
    // Creates a visible child of the form's window with the form's font.
    ChildWindow(Win32FormPeer& form, const wchar_t* className, DWORD style, DWORD extendedStyle,
                int id);
    ChildWindow(const ChildWindow&) = delete;
    ChildWindow& operator=(const ChildWindow&) = delete;
    ChildWindow(ChildWindow&&) = delete;
    ChildWindow& operator=(ChildWindow&&) = delete;
    virtual ~ChildWindow();

    // Null once the form's window is gone: destroying a window destroys its children.
    [[nodiscard]] HWND Handle() const noexcept;
    [[nodiscard]] Win32FormPeer& Form() const noexcept { return form_; }

    void Place(const backend::Bounds& bounds);
    [[nodiscard]] bool HasFocus() const;
    void TakeFocus();

    // Some styles only take effect when the window is created: this makes a new window with
    // the new styles in the old one's place (bounds, z-order, text, font) and drops the old.
    void Recreate(DWORD style, DWORD extendedStyle);
    [[nodiscard]] DWORD Style() const noexcept { return style_; }
    [[nodiscard]] DWORD ExtendedStyle() const noexcept { return extendedStyle_; }

private:
    HWND Create(DWORD style, DWORD extendedStyle) const;

    Win32FormPeer& form_;
    const wchar_t* className_;
    DWORD style_;
    DWORD extendedStyle_;
    int id_;
    HWND window_ = nullptr;
};

// A control peer of the given kind whose window is a ChildWindow.
template <class Peer> class ChildPeer : public Peer, public ChildWindow {
public:
    using ChildWindow::ChildWindow;

    void SetBounds(const backend::Bounds& bounds) override { Place(bounds); }
    [[nodiscard]] bool Focused() const override { return HasFocus(); }
    void SetFocus() override { TakeFocus(); }
};

} // namespace components::win32
