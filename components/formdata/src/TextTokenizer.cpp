// The tokenizer of the text form: ASCII outside string literals, UTF-8 inside them.
#include "TextTokenizer.h"

#include "formdata/FormData.h"
#include "unicode/Utf.h"

#include <cstdio>
#include <limits>

namespace components::formdata {

namespace {

// Cuts the text into tokens on demand, moving pos_ forward through a view of the input. Next skips
// white space and picks a reader by the first character; the reader leaves pos_ just past its
// token. Peek yields a null character beyond the end, which stops the name and number loops
// without a separate test. Tokens cannot span lines, so line_ changes only while white space is
// skipped. Bad input throws with file and line.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsHexDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool IsNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsNamePart(char c) {
    return IsNameStart(c) || IsDigit(c);
}

int HexDigitValue(char c) {
    if (IsDigit(c)) {
        return c - '0';
    }
    // Expects a character that passed IsHexDigit. Lower-case letters have the higher codes, so one
    // comparison separates the cases: 'F' gives 5 + 10 = 15.
    return (c >= 'a' ? c - 'a' : c - 'A') + 10;
}

constexpr std::string_view kSymbols = "=:[](),+{}<>";
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

} // namespace

TextTokenizer::TextTokenizer(std::string_view text, std::string_view fileName)
    : text_(text), fileName_(fileName) {
    // Skipped only at the very start; elsewhere these bytes count as non-ASCII characters outside
    // a literal.
    if (text_.starts_with(kUtf8ByteOrderMark)) {
        pos_ = kUtf8ByteOrderMark.size();
    }
}

void TextTokenizer::Fail(int line, const std::string& message) const {
    throw FormatError(std::string(fileName_) + ":" + std::to_string(line) + ": " + message);
}

void TextTokenizer::SkipWhitespace() {
    while (!AtEnd()) {
        const char c = Peek();
        // Only the line feed counts, so a CR LF pair advances the line once.
        if (c == '\n') {
            ++line_;
        } else if (c != ' ' && c != '\t' && c != '\r') {
            return;
        }
        ++pos_;
    }
}

Token TextTokenizer::Next() {
    SkipWhitespace();
    if (AtEnd()) {
        Token end;
        end.line = lastContentLine_;
        return end;
    }
    lastContentLine_ = line_;
    const char c = Peek();
    if (IsNameStart(c)) {
        return ReadName();
    }
    // A minus sign needs a digit right after it; otherwise it falls through to the unexpected
    // character error, as it is not among the symbols.
    if (IsDigit(c) || c == '$' || (c == '-' && IsDigit(Peek(1)))) {
        return ReadInteger();
    }
    if (c == '\'' || c == '#') {
        return ReadString();
    }
    if (kSymbols.find(c) != std::string_view::npos) {
        ++pos_;
        return Token{TokenKind::Symbol, std::string(1, c), 0, {}, line_};
    }
    // Plain char may be signed, which would make bytes from 0x80 up negative and defeat the
    // comparisons.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
        Fail(line_, "non-ASCII character outside a string literal");
    }
    if (byte < 0x20 || byte == 0x7F) {
        char code[8];
        std::snprintf(code, sizeof code, "0x%02X", byte);
        Fail(line_, std::string("unexpected control character ") + code);
    }
    Fail(line_, std::string("unexpected character '") + c + "'");
}

Token TextTokenizer::ReadName() {
    const std::size_t start = pos_;
    // A dot joins the name only before a letter or underscore: Font.Name is one token, while
    // Font.1 stops at the dot, which Next then rejects.
    while (IsNamePart(Peek()) || (Peek() == '.' && IsNameStart(Peek(1)))) {
        ++pos_;
    }
    return Token{TokenKind::Name, std::string(text_.substr(start, pos_ - start)), 0, {}, line_};
}

// Decimal integers must fit in 32 bits; hexadecimal ones ($FF) denote a 32-bit pattern,
// so $FFFFFFFF is -1.
Token TextTokenizer::ReadInteger() {
    const std::size_t start = pos_;
    const bool negative = Peek() == '-';
    const bool hex = Peek() == '$';
    if (negative || hex) {
        ++pos_;
    }
    std::uint64_t magnitude = 0;
    bool tooLarge = false;
    std::size_t digits = 0;
    while (hex ? IsHexDigit(Peek()) : IsDigit(Peek())) {
        const int digit = hex ? HexDigitValue(Peek()) : Peek() - '0';
        magnitude = magnitude * (hex ? 16u : 10u) + static_cast<std::uint64_t>(digit);
        // Once set it stays set, because a very long literal can wrap the 64-bit magnitude back to
        // a small number. The loop still runs on so that the message shows all the digits.
        tooLarge = tooLarge || magnitude > std::numeric_limits<std::uint32_t>::max();
        ++pos_;
        ++digits;
    }
    const std::string literal(text_.substr(start, pos_ - start));
    // Only '$' can get here without digits, since Next has already seen one in the decimal case.
    if (digits == 0) {
        Fail(line_, "expected hexadecimal digits after '$'");
    }
    if (Peek() == '.' || ((Peek() == 'e' || Peek() == 'E') && !hex)) {
        Fail(line_, "floating-point values are not supported (" + literal + "...)");
    }
    if (IsNamePart(Peek())) {
        Fail(line_, "malformed number " + literal + Peek());
    }
    std::int64_t value = 0;
    if (hex) {
        // Going through 32 bits reinterprets the top bit as the sign: $7FFFFFFF stays 2147483647
        // and $FFFFFFFF becomes -1. The -1 for a literal that is too large is never returned, as
        // the check below throws.
        value = tooLarge ? -1 : static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
    } else {
        value =
            negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
        // The sign is applied before the range test, so -2147483648 passes while 2147483648 does
        // not.
        tooLarge = tooLarge || value < std::numeric_limits<std::int32_t>::min() ||
                   value > std::numeric_limits<std::int32_t>::max();
    }
    if (tooLarge) {
        Fail(line_, "integer " + literal + " is out of the 32-bit range");
    }
    return Token{TokenKind::Integer, literal, static_cast<std::int32_t>(value), {}, line_};
}

// Adjacent pieces form one string: 'a'#13#10'b'.
Token TextTokenizer::ReadString() {
    Token token{TokenKind::String, {}, 0, {}, line_};
    // Pieces must touch: a space ends the token, so 'a' #13 gives two strings.
    while (Peek() == '\'' || Peek() == '#') {
        if (Peek() == '\'') {
            ReadQuotedPiece(token);
        } else {
            ReadCharacterCode(token);
        }
    }
    return token;
}

void TextTokenizer::ReadQuotedPiece(Token& token) {
    ++pos_; // opening quote
    std::string utf8;
    while (true) {
        if (AtEnd() || Peek() == '\n' || Peek() == '\r') {
            Fail(line_, "unterminated string");
        }
        if (Peek() == '\'') {
            // In 'it''s' the first quote of the pair is skipped and the second is stored below. A
            // single quote closes the piece, even as the last character of the text.
            if (Peek(1) != '\'') {
                break;
            }
            ++pos_; // '' stands for one quote
        }
        utf8.push_back(Peek());
        ++pos_;
    }
    ++pos_; // closing quote
    // Decoded only once the piece is complete, because the loop above collects single bytes and a
    // character may span several.
    const auto decoded =
        components::unicode::Utf8ToUtf16(utf8, components::unicode::Malformed::Reject);
    if (!decoded) {
        Fail(line_, "invalid UTF-8 in string literal");
    }
    token.string += *decoded;
}

void TextTokenizer::ReadCharacterCode(Token& token) {
    ++pos_; // '#'
    if (!IsDigit(Peek())) {
        Fail(line_, "expected a decimal character code after '#'");
    }
    std::uint32_t code = 0;
    while (IsDigit(Peek())) {
        code = code * 10 + static_cast<std::uint32_t>(Peek() - '0');
        // Checking after each digit keeps the 32-bit code from wrapping, however many digits
        // follow.
        if (code > 0xFFFF) {
            Fail(line_, "character code after '#' is above 65535");
        }
        ++pos_;
    }
    // Stored as a raw UTF-16 unit, possibly half of a surrogate pair; the parser checks the
    // pairing once the string is joined.
    token.string.push_back(static_cast<char16_t>(code));
}

} // namespace components::formdata
