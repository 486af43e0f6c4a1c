// The one conversion between UTF-8 and UTF-16 of the component layer and its tools.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace components::unicode {

// What a conversion does with malformed input: a broken or overlong UTF-8 sequence, an
// encoded surrogate, or a UTF-16 surrogate without its partner.
enum class Malformed {
    Replace, // each malformed piece becomes U+FFFD, so the conversion always succeeds
    Reject,  // the conversion fails
};

std::optional<std::u16string> Utf8ToUtf16(std::string_view utf8, Malformed policy);
std::optional<std::string> Utf16ToUtf8(std::u16string_view utf16, Malformed policy);

// True when every surrogate belongs to a high and low pair.
bool IsWellFormed(std::u16string_view utf16);

} // namespace components::unicode
