// Text between UnicodeString (UTF-16) and the W functions of Windows (wchar_t, also UTF-16).
#pragma once

#include "components/UnicodeString.h"
#include "components/win32/Win32Api.h"

#include <string>
#include <string_view>

namespace components::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wchar_t is a UTF-16 code unit");

// The text as a null-terminated wide string, valid as long as the text is.
inline const wchar_t* Wide(const UnicodeString& text) noexcept {
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

UnicodeString FromWide(std::wstring_view text);
// 8-bit text taken as UTF-8, as a wide string.
std::wstring ToWide(std::string_view utf8);
// The text of a window (a caption, the contents of an EDIT control).
std::wstring WindowText(HWND window);

} // namespace components::win32
