// The Windows error category: FormatMessageW's text, converted from UTF-16 to UTF-8.
#if defined(_WIN32)

#include "files/WindowsError.h"
#include "unicode/Utf.h"

#include <string>
#include <string_view>

#include <windows.h>

namespace files {

namespace {

class WindowsCategory final : public std::error_category {
public:
    [[nodiscard]] const char* name() const noexcept override { return "windows"; }

    [[nodiscard]] std::string message(int code) const override {
        // The system's text, as other programs show it; the library's would come in the
        // ANSI code page, which is not UTF-8.
        wchar_t* text = nullptr;
        const DWORD length = ::FormatMessageW(
            FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
        std::wstring_view message(text, text != nullptr ? length : 0);
        // "Access is denied.\r\n" → "Access is denied"
        while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' ||
                                    message.back() == L' ' || message.back() == L'.')) {
            message.remove_suffix(1);
        }
        // wchar_t is UTF-16 on Windows.
        std::string utf8 =
            components::unicode::Utf16ToUtf8(
                std::u16string_view(reinterpret_cast<const char16_t*>(message.data()),
                                    message.size()),
                components::unicode::Malformed::Replace)
                .value_or(std::string());
        ::LocalFree(text);
        return utf8.empty() ? "Error " + std::to_string(code) : utf8;
    }

    [[nodiscard]] std::error_condition default_error_condition(int code) const noexcept override {
        return std::system_category().default_error_condition(code);
    }
};

} // namespace

const std::error_category& windowsCategory() noexcept {
    static const WindowsCategory category;
    return category;
}

} // namespace files

#endif
