// UTF-8 decoding and UTF-16 checks shared by the binary reader and the text parser.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace components::formdata {

// Strict UTF-8 to UTF-16: nullopt for truncated or overlong sequences, encoded surrogates
// and code points above U+10FFFF.
std::optional<std::u16string> DecodeUtf8(std::string_view utf8);

// True when every surrogate code unit belongs to a high/low pair.
bool IsWellFormedUtf16(std::u16string_view text);

} // namespace components::formdata
