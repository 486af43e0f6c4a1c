// UTF-8 and UTF-16 through utfcpp, which checks UTF-8 strictly; the UTF-16 side only needs
// its surrogates paired.
#include "unicode/Utf.h"

#include <utf8.h>

namespace components::unicode {

namespace {

constexpr char16_t ReplacementCharacter = u'\uFFFD';

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The position of the first surrogate at or after `from` that lacks its partner, or npos.
std::size_t FindUnpaired(std::u16string_view utf16, std::size_t from) {
    for (std::size_t i = from; i < utf16.size(); ++i) {
        if (IsHighSurrogate(utf16[i]) && i + 1 < utf16.size() && IsLowSurrogate(utf16[i + 1])) {
            ++i;
        } else if (IsHighSurrogate(utf16[i]) || IsLowSurrogate(utf16[i])) {
            return i;
        }
    }
    return std::u16string_view::npos;
}

// The text with each unpaired surrogate replaced.
std::u16string ReplaceUnpaired(std::u16string_view utf16) {
    std::u16string text(utf16);
    for (std::size_t i = FindUnpaired(text, 0); i != std::u16string::npos;
         i = FindUnpaired(text, i + 1)) {
        text[i] = ReplacementCharacter;
    }
    return text;
}

} // namespace

std::optional<std::u16string> Utf8ToUtf16(std::string_view utf8, Malformed policy) {
    if (utf8::is_valid(utf8)) {
        return utf8::utf8to16(utf8);
    }
    if (policy == Malformed::Reject) {
        return std::nullopt;
    }
    return utf8::utf8to16(utf8::replace_invalid(utf8));
}

std::optional<std::string> Utf16ToUtf8(std::u16string_view utf16, Malformed policy) {
    if (IsWellFormed(utf16)) {
        return utf8::utf16to8(utf16);
    }
    if (policy == Malformed::Reject) {
        return std::nullopt;
    }
    return utf8::utf16to8(ReplaceUnpaired(utf16));
}

bool IsWellFormed(std::u16string_view utf16) {
    return FindUnpaired(utf16, 0) == std::u16string_view::npos;
}

} // namespace components::unicode
