// Splits the text form into names, integers, strings and symbols, tracking line numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace components::formdata {

enum class TokenKind {
    Name,    // identifier, possibly dotted: Form1, Font.Name, object, end, True
    Integer, // 24, -11, $FF
    String,  // one or more adjacent pieces: 'it''s'#13#10'x'
    Symbol,  // one of = : [ ] ( ) , + { } < >
    End,     // end of the text
};

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text; // the name, or the symbol character
    std::int32_t integer = 0;
    std::u16string string;
    int line = 1;
};

class TextTokenizer {
public:
    TextTokenizer(std::string_view text, std::string_view fileName);

    Token Next();

    // Throws FormatError with "file:line: message".
    [[noreturn]] void Fail(int line, const std::string& message) const;

private:
    void SkipWhitespace();
    Token ReadName();
    Token ReadInteger();
    Token ReadString();
    void ReadQuotedPiece(Token& token);
    void ReadCharacterCode(Token& token);

    bool AtEnd() const { return pos_ == text_.size(); }
    char Peek(std::size_t ahead = 0) const {
        return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
    }

    std::string_view text_;
    std::string_view fileName_;
    std::size_t pos_ = 0;
    int line_ = 1;
    int lastContentLine_ = 1; // where the End token is reported: the last line with text
};

} // namespace components::formdata
