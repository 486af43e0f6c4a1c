// UnicodeString: conversions to and from UTF-8, integers and paths.
#include "components/UnicodeString.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// Checks UnicodeString as UTF-16 storage with conversions at its edges: the tests build a string
// from UTF-8, UTF-16 or an integer, then compare the stored units or the converted result.
// Well-formed text must survive the round trip, while malformed input turns into U+FFFD.
TEST(UnicodeStringTest, ReadsUtf8AndWritesItBack) {
    struct Case {
        const char* utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"", u""},
        {"Save", u"Save"},
        {"caf\xC3\xA9", u"caf\u00E9"},
        {"\xE6\x95\xB0\xE5\xAD\x97.txt", u"\u6570\u5B57.txt"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"}, // outside the BMP: a surrogate pair
    };
    for (const Case& c : cases) {
        const UnicodeString text(c.utf8);
        EXPECT_EQ(text.view(), c.utf16) << c.utf8;
        EXPECT_EQ(text.ToUtf8(), c.utf8);
    }
}

TEST(UnicodeStringTest, ReplacesMalformedUtf8) {
    // Each entry must give exactly one U+FFFD, however many bytes it has: an impossible byte,
    // sequences cut off after one and two bytes, an overlong zero, and an encoded surrogate.
    const char* malformed[] = {"\xFF", "\xC3", "\xE6\x95", "\xC0\x80", "\xED\xA0\x80"};
    for (const char* text : malformed) {
        EXPECT_EQ(UnicodeString(text).view(), u"\uFFFD") << testing::PrintToString(text);
    }
}

// A surrogate without its partner has no UTF-8 form: it is written as U+FFFD.
TEST(UnicodeStringTest, WritesUnpairedSurrogatesAsReplacementCharacters) {
    struct Case {
        std::u16string utf16;
        const char* utf8;
    };
    // Surrogates in the wrong order give two replacements, while D83D DE00 joins into U+1F600 and
    // only the D800 after it is replaced. The literal before "b" is split because b would
    // otherwise be read as another hex digit.
    const Case cases[] = {
        {std::u16string(1, char16_t{0xD800}), "\xEF\xBF\xBD"},
        {u"a" + std::u16string(1, char16_t{0xDC00}) + u"b", "a\xEF\xBF\xBD"
                                                            "b"},
        {u"end" + std::u16string(1, char16_t{0xDBFF}), "end\xEF\xBF\xBD"},
        {std::u16string{char16_t{0xDC00}, char16_t{0xD800}}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {std::u16string{char16_t{0xD83D}, char16_t{0xDE00}, char16_t{0xD800}},
         "\xF0\x9F\x98\x80\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UnicodeString(c.utf16).ToUtf8(), c.utf8) << c.utf8;
    }
}

TEST(UnicodeStringTest, WritesIntegersAsDecimalText) {
    EXPECT_EQ(UnicodeString(0).view(), u"0");
    EXPECT_EQ(UnicodeString(4913).view(), u"4913");
    EXPECT_EQ(UnicodeString(-2).view(), u"-2");
    // The smallest value has no positive counterpart in 32 bits, so a conversion that negates
    // first would overflow.
    EXPECT_EQ(UnicodeString(INT32_MIN).view(), u"-2147483648");
}

TEST(UnicodeStringTest, NamesFilesWithTheWholeName) {
    const UnicodeString name("\xE6\x95\xB0\xE5\xAD\x97.txt");
    EXPECT_EQ(name.ToPath().u16string(), u"\u6570\u5B57.txt");
}

} // namespace
