// Win32MemoPeer: the EDIT control's lines, appending without rewriting, and its scroll bars.
#include "Win32MemoPeer.h"

#include "WideText.h"
#include "Win32FormPeer.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace components::win32 {

namespace {

constexpr std::wstring_view LineBreak = L"\r\n";

// No ES_AUTOHSCROLL and no horizontal scrolling: long lines wrap.
constexpr DWORD MemoStyle = WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;

DWORD ScrollBarStyle(TScrollStyle scrollBars) {
    switch (scrollBars) {
    case ssVertical:
        return WS_VSCROLL;
    case ssHorizontal:
        return WS_HSCROLL;
    case ssBoth:
        return WS_VSCROLL | WS_HSCROLL;
    case ssNone:
        break;
    }
    return 0;
}

std::vector<std::wstring_view> Paragraphs(const std::wstring& text) {
    std::vector<std::wstring_view> paragraphs;
    std::wstring_view rest = text;
    for (auto end = rest.find(LineBreak); end != std::wstring_view::npos;
         end = rest.find(LineBreak)) {
        paragraphs.push_back(rest.substr(0, end));
        rest.remove_prefix(end + LineBreak.size());
    }
    paragraphs.push_back(rest);
    return paragraphs;
}

// The form's keys in the memo. A multi-line EDIT takes every key, Tab too; without it, Tab and
// Shift+Tab go on to the next control like everywhere else on the form. And the form's
// message loop makes the EDIT believe that it sits in a dialog, where Escape makes it post
// WM_CLOSE to its parent: the memo takes no Escape, which has nothing to do in a text either.
LRESULT CALLBACK FormKeys(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR /*id*/,
                          DWORD_PTR /*data*/) noexcept {
    switch (message) {
    case WM_GETDLGCODE: {
        LRESULT code = ::DefSubclassProc(edit, message, wParam, lParam);
        const auto* key = reinterpret_cast<const MSG*>(lParam);
        if (key != nullptr && key->message == WM_KEYDOWN && key->wParam == VK_TAB) {
            code &= ~static_cast<LRESULT>(DLGC_WANTTAB | DLGC_WANTALLKEYS);
        }
        return code;
    }
    case WM_KEYDOWN:
    case WM_CHAR:
        if (wParam == VK_ESCAPE) {
            return 0;
        }
        break;
    case WM_NCDESTROY:
        ::RemoveWindowSubclass(edit, &FormKeys, 0);
        break;
    default:
        break;
    }
    return ::DefSubclassProc(edit, message, wParam, lParam);
}

} // namespace

Win32MemoPeer::Win32MemoPeer(Win32FormPeer& form)
    : ChildPeer(form, L"EDIT", MemoStyle, WS_EX_CLIENTEDGE, form.NewControlId()) {
    SetUpEdit();
}

void Win32MemoPeer::SetUpEdit() {
    // The default limit (about 30,000 characters) would silently refuse later appends.
    ::SendMessageW(Handle(), EM_SETLIMITTEXT, 0, 0);
    ::SetWindowSubclass(Handle(), &FormKeys, 0, 0);
}

int Win32MemoPeer::ParagraphCount() const {
    return static_cast<int>(Paragraphs(WindowText(Handle())).size());
}

UnicodeString Win32MemoPeer::Paragraph(int index) const {
    const std::wstring text = WindowText(Handle());
    const std::vector<std::wstring_view> paragraphs = Paragraphs(text);
    if (index < 0 || static_cast<std::size_t>(index) >= paragraphs.size()) {
        throw std::out_of_range("Win32MemoPeer::Paragraph: no paragraph with that index");
    }
    return FromWide(paragraphs[static_cast<std::size_t>(index)]);
}

bool Win32MemoPeer::EndsInsideParagraph() const {
    const HWND edit = Handle();
    const auto length = static_cast<std::size_t>(::GetWindowTextLengthW(edit));
    if (length == 0) {
        return false;
    }
    // Only the end matters: read it in the control's own buffer rather than copying the text.
    const auto buffer = reinterpret_cast<HLOCAL>(::SendMessageW(edit, EM_GETHANDLE, 0, 0));
    if (const auto* text = static_cast<const wchar_t*>(::LocalLock(buffer))) {
        const bool endsWithBreak = std::wstring_view(text, length).ends_with(LineBreak);
        ::LocalUnlock(buffer);
        return !endsWithBreak;
    }
    return !WindowText(edit).ends_with(LineBreak);
}

void Win32MemoPeer::AppendText(const UnicodeString& text) {
    // The control breaks lines with CR LF.
    std::wstring addition;
    for (const wchar_t c : std::wstring_view(Wide(text))) {
        if (c == L'\n') {
            addition += LineBreak;
        } else {
            addition += c;
        }
    }
    // Replacing the empty selection at the end adds the text without copying what is there,
    // so the time does not grow with the memo's length.
    const HWND edit = Handle();
    const int length = ::GetWindowTextLengthW(edit);
    ::SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(length), static_cast<LPARAM>(length));
    ::SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(addition.c_str()));
}

void Win32MemoPeer::SetScrollBars(TScrollStyle scrollBars) {
    // The EDIT control reads its scroll bar styles when it is created.
    const DWORD style = MemoStyle | ScrollBarStyle(scrollBars);
    if (style != Style()) {
        Recreate(style, ExtendedStyle());
        SetUpEdit();
    }
}

} // namespace components::win32

std::unique_ptr<components::backend::MemoPeer>
components::backend::CreateMemoPeer(TMemo& /*memo*/, FormPeer& parent) {
    return std::make_unique<win32::Win32MemoPeer>(dynamic_cast<win32::Win32FormPeer&>(parent));
}
