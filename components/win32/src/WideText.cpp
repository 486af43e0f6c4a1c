// Conversions between UnicodeString and wide strings, and reading a window's text.
#include "WideText.h"

namespace components::win32 {

UnicodeString FromWide(std::wstring_view text) {
    // The length goes along, so the view needs no terminating null.
    return UnicodeString(
        std::u16string(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

std::wstring ToWide(std::string_view utf8) {
    const UnicodeString text(utf8);
    // The return value copies the characters before the local text, which owns them, goes.
    return Wide(text);
}

std::wstring WindowText(HWND window) {
    const int length = ::GetWindowTextLengthW(window);
    if (length <= 0) {
        return {};
    }
    // Room for the terminating null: a length of 5 takes a buffer of 6.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = ::GetWindowTextW(window, text.data(), length + 1);
    // The length asked for beforehand can exceed the text, so the count copied decides.
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

} // namespace components::win32
