// UnicodeString: the UTF-16 text type of the component layer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

class UnicodeString {
public:
    UnicodeString() = default;
    // 8-bit text is taken as UTF-8; invalid sequences become U+FFFD.
    UnicodeString(const char* utf8); // NOLINT(google-explicit-constructor): literals join with +
    UnicodeString(std::string_view utf8); // NOLINT(google-explicit-constructor)
    UnicodeString(std::u16string text)
        : text_(std::move(text)) {} // NOLINT(google-explicit-constructor)
    // Decimal text of an integer, as printf's "%i" writes it.
    explicit UnicodeString(std::int32_t value);

    [[nodiscard]] const char16_t* c_str() const noexcept { return text_.c_str(); }
    [[nodiscard]] std::u16string_view view() const noexcept { return text_; }
    [[nodiscard]] int Length() const noexcept { return static_cast<int>(text_.size()); }
    [[nodiscard]] bool IsEmpty() const noexcept { return text_.empty(); }

    [[nodiscard]] std::string ToUtf8() const;
    // The file system name: UTF-8 on POSIX systems, UTF-16 on Windows.
    [[nodiscard]] std::filesystem::path ToPath() const;

    UnicodeString& operator+=(const UnicodeString& other);
    friend UnicodeString operator+(UnicodeString left, const UnicodeString& right) {
        return left += right;
    }
    friend bool operator==(const UnicodeString&, const UnicodeString&) = default;

private:
    std::u16string text_;
};
