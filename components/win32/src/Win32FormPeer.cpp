// Win32FormPeer: creation, size, colour, font, tab order and the messages of a form's window.
#include "Win32FormPeer.h"

#include "ScreenResolution.h"
#include "WideText.h"
#include "WindowClass.h"
#include "components/Exception.h"
#include "components/TApplication.h"
#include "components/TForm.h"
#include "components/win32/ChildWindow.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace components::win32 {

namespace {

constexpr DWORD FormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD FormExtendedStyle = 0;
constexpr int DesignPixelsPerInch = 96;

// The font's height in the screen's pixels: the form stores it for 96 pixels per inch.
HFONT CreateFormFont(const TFont& font, int pixelsPerInch) {
    LOGFONTW description{};
    description.lfHeight = ::MulDiv(font.Height(), pixelsPerInch, DesignPixelsPerInch);
    description.lfWeight = font.Style().Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    description.lfItalic = font.Style().Contains(fsItalic) ? TRUE : FALSE;
    description.lfUnderline = font.Style().Contains(fsUnderline) ? TRUE : FALSE;
    description.lfStrikeOut = font.Style().Contains(fsStrikeOut) ? TRUE : FALSE;
    description.lfCharSet = static_cast<BYTE>(font.Charset());
    description.lfOutPrecision = OUT_DEFAULT_PRECIS;
    description.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    description.lfQuality = DEFAULT_QUALITY;
    description.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    const std::u16string_view name = font.Name().view().substr(0, LF_FACESIZE - 1);
    std::copy(name.begin(), name.end(), std::begin(description.lfFaceName));
    return ::CreateFontIndirectW(&description);
}

// The height of a line of text in the font: the character cell, tmHeight.
int LineHeight(HWND window, HFONT font) {
    const HDC dc = ::GetDC(window);
    if (dc == nullptr) {
        return 0;
    }
    const HGDIOBJ previous = ::SelectObject(dc, font);
    TEXTMETRICW metrics{};
    const bool measured = ::GetTextMetricsW(dc, &metrics) != FALSE;
    ::SelectObject(dc, previous);
    ::ReleaseDC(window, dc);
    return measured ? static_cast<int>(metrics.tmHeight) : 0;
}

BOOL CALLBACK SetChildFont(HWND child, LPARAM font) noexcept {
    ::SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), TRUE);
    return TRUE;
}

bool IsPushButton(HWND control) {
    const auto code = ::SendMessageW(control, WM_GETDLGCODE, 0, 0);
    return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

// The first Show of the process uses the show state its starter asked for (STARTUPINFO).
int NextShowCommand() {
    static bool firstShow = true;
    return std::exchange(firstShow, false) ? SW_SHOWDEFAULT : SW_SHOW;
}

} // namespace

Win32FormPeer::Win32FormPeer(TForm& form) : form_(form) {
    // The window system chooses the place; the size follows from the client size.
    ::CreateWindowExW(FormExtendedStyle, FormWindowClass(), L"", FormStyle, CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                      ::GetModuleHandleW(nullptr), this);
    if (window_ == nullptr) {
        throw Exception("The form's window could not be created.");
    }
    pixelsPerInch_ = WindowPixelsPerInch(window_);
}

Win32FormPeer::~Win32FormPeer() {
    if (window_ != nullptr) {
        ::DestroyWindow(window_);
    }
    if (font_ != nullptr) {
        ::DeleteObject(font_);
    }
    ReleaseBackground();
}

void Win32FormPeer::SetCaption(const UnicodeString& caption) {
    ::SetWindowTextW(window_, Wide(caption));
}

void Win32FormPeer::SetClientSize(int width, int height) {
    const SIZE size = WindowSizeForClient(window_, width, height, FormStyle, FormExtendedStyle);
    ::SetWindowPos(window_, nullptr, 0, 0, size.cx, size.cy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int Win32FormPeer::ClientWidth() const {
    RECT client{};
    ::GetClientRect(window_, &client);
    return client.right - client.left;
}

int Win32FormPeer::ClientHeight() const {
    RECT client{};
    ::GetClientRect(window_, &client);
    return client.bottom - client.top;
}

void Win32FormPeer::SetColor(TColor color) {
    ReleaseBackground();
    const auto value = static_cast<std::uint32_t>(color);
    constexpr std::uint32_t SystemColorFlag = 0xFF000000U;
    if ((value & SystemColorFlag) == SystemColorFlag) {
        background_ = ::GetSysColorBrush(static_cast<int>(value & 0xFFU));
        ownsBackground_ = false;
    } else {
        background_ = ::CreateSolidBrush(value & 0x00FFFFFFU);
        ownsBackground_ = true;
    }
    ::InvalidateRect(window_, nullptr, TRUE);
}

void Win32FormPeer::SetFont(const TFont& font) {
    const HFONT created = CreateFormFont(font, pixelsPerInch_);
    if (created == nullptr) {
        return; // the controls keep the font they have
    }
    const HFONT previous = std::exchange(font_, created);
    textHeight_ = LineHeight(window_, font_);
    ::EnumChildWindows(window_, &SetChildFont, reinterpret_cast<LPARAM>(font_));
    if (previous != nullptr) {
        ::DeleteObject(previous);
    }
}

int Win32FormPeer::ScreenPixelsPerInch() const {
    return pixelsPerInch_;
}

void Win32FormPeer::SetTabOrder(std::span<backend::ControlPeer* const> controls) {
    // The dialog manager's Tab key follows the children's z-order: first in order on top.
    HWND previous = HWND_TOP;
    for (backend::ControlPeer* control : controls) {
        const auto* child = dynamic_cast<const ChildWindow*>(control);
        if (child == nullptr || child->Handle() == nullptr) {
            continue;
        }
        ::SetWindowPos(child->Handle(), previous, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = child->Handle();
    }
}

void Win32FormPeer::Show() {
    ::ShowWindow(window_, NextShowCommand());
    ::UpdateWindow(window_);
}

void Win32FormPeer::Close() {
    if (window_ != nullptr) {
        ::SendMessageW(window_, WM_CLOSE, 0, 0);
    }
}

bool Win32FormPeer::Visible() const {
    return window_ != nullptr && ::IsWindowVisible(window_) != FALSE;
}

int Win32FormPeer::AddCommand(std::function<void()> handler) {
    const int id = NewControlId();
    commands_.emplace(id, std::move(handler));
    return id;
}

void Win32FormPeer::RemoveCommand(int id) noexcept {
    commands_.erase(id);
}

LRESULT CALLBACK Win32FormPeer::WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                                LPARAM lParam) noexcept {
    Win32FormPeer* self = nullptr;
    if (message == WM_NCCREATE) {
        // The object comes with the window's creation and stays in its user data.
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        self = static_cast<Win32FormPeer*>(creation->lpCreateParams);
        self->window_ = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        ScaleFrameWithResolution(window);
    } else {
        self = reinterpret_cast<Win32FormPeer*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    }
    if (self == nullptr) {
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    return self->HandleMessage(message, wParam, lParam);
}

LRESULT Win32FormPeer::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    const HWND window = window_;
    switch (message) {
    case WM_COMMAND:
        OnCommand(wParam, lParam);
        return 0;
    case WM_ERASEBKGND:
        PaintBackground(reinterpret_cast<HDC>(wParam));
        return 1;
    case WindowResolutionChanged:
        OnResolutionChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_ACTIVATE:
        OnActivate(wParam);
        if (LOWORD(wParam) != WA_INACTIVE && LastFocus() != nullptr) {
            return 0; // the focus went back to the control that had it
        }
        break;
    case WM_SETFOCUS:
        if (const HWND control = LastFocus(); control != nullptr) {
            ::SetFocus(control);
            return 0;
        }
        break;
    case DM_GETDEFID:
        // The dialog manager's keys ask for the default push button (Enter presses it, Tab
        // gives it its look): as in a dialog, the push button that has the focus.
        if (const HWND focus = ::GetFocus();
            focus != nullptr && ::GetParent(focus) == window && IsPushButton(focus)) {
            return MAKELRESULT(::GetDlgCtrlID(focus), DC_HASDEFID);
        }
        return 0;
    case WM_CLOSE:
        // A file dialog or a message box of the form is up (it disables its owner): closing
        // now would destroy it under the command that waits for it, which would then go on as
        // if answered. The user answers or cancels it first; the task bar's Close does nothing.
        if (::IsWindowEnabled(window) == FALSE) {
            return 0;
        }
        break;
    case WM_DESTROY:
        // Closing the main form's window ends the message loop, and so the program.
        if (Application->MainForm() == &form_) {
            ::PostQuitMessage(0);
        }
        break;
    case WM_NCDESTROY:
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        window_ = nullptr;
        lastFocusId_ = 0;
        break;
    default:
        break;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

void Win32FormPeer::OnCommand(WPARAM wParam, LPARAM lParam) noexcept {
    const auto sender = reinterpret_cast<HWND>(lParam);
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) != BN_CLICKED || sender == nullptr || ::GetDlgItem(window_, id) != sender) {
        return;
    }
    const auto found = commands_.find(id);
    if (found == commands_.end()) {
        return;
    }
    // A copy: the handler may destroy the control and so remove its own entry.
    std::function<void()> handler;
    Application->Dispatch([&] {
        handler = found->second;
        handler();
    });
}

void Win32FormPeer::OnResolutionChanged(int pixelsPerInch, const RECT& suggested) noexcept {
    if (pixelsPerInch <= 0) {
        return;
    }
    // The window takes the place that Windows suggests on the new screen; the form then makes
    // its font for that screen and lays itself out as one created there, client size included.
    pixelsPerInch_ = pixelsPerInch;
    ::SetWindowPos(window_, nullptr, suggested.left, suggested.top,
                   suggested.right - suggested.left, suggested.bottom - suggested.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    Application->Dispatch([this] { form_.ScreenChanged(); });
}

void Win32FormPeer::OnActivate(WPARAM wParam) noexcept {
    if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = ::GetFocus();
        if (focus != nullptr && ::GetParent(focus) == window_) {
            lastFocusId_ = ::GetDlgCtrlID(focus);
        }
    } else if (const HWND control = LastFocus(); control != nullptr) {
        ::SetFocus(control);
    }
}

HWND Win32FormPeer::LastFocus() const noexcept {
    return lastFocusId_ != 0 ? ::GetDlgItem(window_, lastFocusId_) : nullptr;
}

void Win32FormPeer::PaintBackground(HDC dc) const noexcept {
    RECT client{};
    ::GetClientRect(window_, &client);
    ::FillRect(dc, &client,
               background_ != nullptr ? background_ : ::GetSysColorBrush(COLOR_BTNFACE));
}

void Win32FormPeer::ReleaseBackground() noexcept {
    if (ownsBackground_ && background_ != nullptr) {
        ::DeleteObject(background_);
    }
    background_ = nullptr;
    ownsBackground_ = false;
}

HWND WindowOf(const TForm* form) {
    const auto* window =
        form != nullptr ? dynamic_cast<const Win32FormPeer*>(&form->Peer()) : nullptr;
    return window != nullptr ? window->Handle() : nullptr;
}

} // namespace components::win32

std::unique_ptr<components::backend::FormPeer> components::backend::CreateFormPeer(TForm& form) {
    return std::make_unique<win32::Win32FormPeer>(form);
}
