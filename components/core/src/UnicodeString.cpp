// UTF-8 and UTF-16 conversions of UnicodeString.
#include "components/UnicodeString.h"

#include <array>
#include <cstdio>

namespace {

constexpr char32_t ReplacementCharacter = 0xFFFD;

// Decodes one UTF-8 sequence at text[i], advancing i; malformed input yields U+FFFD.
char32_t DecodeUtf8(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) {
        return lead;
    }
    int length = 0;
    char32_t code = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0U) == 0xC0U) {
        length = 1, code = lead & 0x1FU, minimum = 0x80;
    } else if ((lead & 0xF0U) == 0xE0U) {
        length = 2, code = lead & 0x0FU, minimum = 0x800;
    } else if ((lead & 0xF8U) == 0xF0U) {
        length = 3, code = lead & 0x07U, minimum = 0x10000;
    } else {
        return ReplacementCharacter;
    }
    for (int k = 0; k < length; ++k) {
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0U) != 0x80U) {
            return ReplacementCharacter;
        }
        code = (code << 6U) | (static_cast<unsigned char>(text[i++]) & 0x3FU);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return code < minimum || code > 0x10FFFF || surrogate ? ReplacementCharacter : code;
}

void AppendUtf8(std::string& out, char32_t code) {
    auto put = [&out](char32_t byte) { out.push_back(static_cast<char>(byte)); };
    if (code < 0x80) {
        put(code);
    } else if (code < 0x800) {
        put(0xC0U | (code >> 6U));
        put(0x80U | (code & 0x3FU));
    } else if (code < 0x10000) {
        put(0xE0U | (code >> 12U));
        put(0x80U | ((code >> 6U) & 0x3FU));
        put(0x80U | (code & 0x3FU));
    } else {
        put(0xF0U | (code >> 18U));
        put(0x80U | ((code >> 12U) & 0x3FU));
        put(0x80U | ((code >> 6U) & 0x3FU));
        put(0x80U | (code & 0x3FU));
    }
}

} // namespace

UnicodeString::UnicodeString(const char* utf8)
    : UnicodeString(utf8 != nullptr ? std::string_view(utf8) : std::string_view()) {}

UnicodeString::UnicodeString(std::string_view utf8) {
    text_.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t code = DecodeUtf8(utf8, i);
        if (code < 0x10000) {
            text_.push_back(static_cast<char16_t>(code));
        } else {
            text_.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10U)));
            text_.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FFU)));
        }
    }
}

UnicodeString::UnicodeString(std::int32_t value) {
    std::array<char, 16> digits{};
    const int length = std::snprintf(digits.data(), digits.size(), "%i", value);
    text_.assign(digits.data(), digits.data() + length);
}

std::string UnicodeString::ToUtf8() const {
    std::string out;
    out.reserve(text_.size());
    for (std::size_t i = 0; i < text_.size(); ++i) {
        char32_t code = text_[i];
        const bool high = code >= 0xD800 && code <= 0xDBFF;
        if (high && i + 1 < text_.size() && text_[i + 1] >= 0xDC00 && text_[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10U) + (text_[++i] - 0xDC00U);
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = ReplacementCharacter; // an unpaired surrogate has no UTF-8 form
        }
        AppendUtf8(out, code);
    }
    return out;
}

std::filesystem::path UnicodeString::ToPath() const {
#if defined(_WIN32)
    return std::filesystem::path(std::wstring(text_.begin(), text_.end()));
#else
    return std::filesystem::path(ToUtf8());
#endif
}

UnicodeString& UnicodeString::operator+=(const UnicodeString& other) {
    text_ += other.text_;
    return *this;
}
