// UTF-8 and UTF-16 conversions of UnicodeString.
#include "components/UnicodeString.h"

#include "unicode/Utf.h"

#include <array>
#include <cstdio>

// Builds UTF-16 text from UTF-8 or a number and converts it back, replacing malformed input
// instead of failing; a null pointer gives an empty string.
UnicodeString::UnicodeString(const char* utf8)
    : UnicodeString(utf8 != nullptr ? std::string_view(utf8) : std::string_view()) {}

UnicodeString::UnicodeString(std::string_view utf8)
    : text_(*components::unicode::Utf8ToUtf16(utf8, components::unicode::Malformed::Replace)) {}

UnicodeString::UnicodeString(std::int32_t value) {
    std::array<char, 16> digits{};
    // The longest result, "-2147483648", has 11 characters, so it fits with its terminator and
    // length is the full count.
    const int length = std::snprintf(digits.data(), digits.size(), "%i", value);
    text_.assign(digits.data(), digits.data() + length);
}

std::string UnicodeString::ToUtf8() const {
    // An unpaired surrogate has no UTF-8 form: it becomes U+FFFD.
    return *components::unicode::Utf16ToUtf8(text_, components::unicode::Malformed::Replace);
}

std::filesystem::path UnicodeString::ToPath() const {
#if defined(_WIN32)
    // wchar_t has 16 bits on Windows, so the code units carry over unchanged.
    return std::filesystem::path(std::wstring(text_.begin(), text_.end()));
#else
    return std::filesystem::path(ToUtf8());
#endif
}

UnicodeString& UnicodeString::operator+=(const UnicodeString& other) {
    text_ += other.text_;
    return *this;
}
