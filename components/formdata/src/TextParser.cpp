// Recursive-descent parser of the text form: objects, properties and their values.
#include "formdata/FormData.h"

#include "TextTokenizer.h"
#include "unicode/Utf.h"

#include <algorithm>
#include <utility>

namespace components::formdata {

namespace {

using components::unicode::IsWellFormed;

// Builds an Object tree from the text form with one token of lookahead. The constructor loads the
// first token into current_; parse methods decide by looking at it, and Take hands it out while
// fetching its successor. ParseObject recurses for child objects, while ParseValue and ParseList
// call each other for nested lists, all under one depth limit. Errors leave as exceptions, so a
// partial tree is never returned.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // Folds ASCII letters only, independent of the locale: 'A' is 65 and 'a' is 97, hence 32.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](char x, char y) { return lower(x) == lower(y); });
}

std::string Describe(const Token& token) {
    switch (token.kind) {
    case TokenKind::Name:
        return "\"" + token.text + "\"";
    case TokenKind::Integer:
        // Integer tokens keep their spelling in the text, so $FF is reported as written and not as
        // 255.
        return "number " + token.text;
    case TokenKind::String:
        return "a string";
    case TokenKind::Symbol:
        return "'" + token.text + "'";
    case TokenKind::End:
        break;
    }
    return "the end of the file";
}

class TextParser {
public:
    // The first token is read here, so construction itself can throw on malformed text. The
    // tokenizer works on the caller's text, which must outlive the parser.
    TextParser(std::string_view text, std::string_view fileName) : tokenizer_(text, fileName) {
        current_ = tokenizer_.Next();
    }

    Object ParseForm() {
        // Only looks at the keyword; ParseObject takes it, and relies on its callers having
        // checked for it.
        if (!IsKeyword("object")) {
            Fail("expected 'object' at the start of the form, found " + Describe(current_));
        }
        Object form = ParseObject(1);
        if (current_.kind != TokenKind::End) {
            Fail("unexpected text after the final 'end': " + Describe(current_));
        }
        return form;
    }

private:
    // Reports at the line of the current token.
    [[noreturn]] void Fail(const std::string& message) const {
        // The current token is the one not yet taken. If '=' is missing at the end of a line, the
        // error names the line of the token that follows.
        tokenizer_.Fail(current_.line, message);
    }

    bool IsKeyword(std::string_view keyword) const {
        // Keywords have no token kind of their own. A dotted name such as end.x is a single token
        // and so does not match.
        return current_.kind == TokenKind::Name && EqualsIgnoringCase(current_.text, keyword);
    }

    bool IsSymbol(char symbol) const {
        return current_.kind == TokenKind::Symbol && current_.text.front() == symbol;
    }

    // The next token is read before current_ is replaced, so a malformed token is reported as soon
    // as its predecessor is taken, and current_ stays unchanged in that case.
    Token Take() { return std::exchange(current_, tokenizer_.Next()); }

    void CheckDepth(int depth) const {
        if (depth > kMaxNestingDepth) {
            Fail("objects and lists nested deeper than " + std::to_string(kMaxNestingDepth) +
                 " levels");
        }
    }

    // Object and class names are plain identifiers, without dots.
    std::string TakePlainName(const std::string& what) {
        // The tokenizer delivers a dotted name as one Name token, so the dot has to be looked for
        // in its text.
        if (current_.kind != TokenKind::Name || current_.text.find('.') != std::string::npos) {
            Fail("expected " + what + ", found " + Describe(current_));
        }
        return Take().text;
    }

    // object Name: ClassName, properties, child objects, end
    Object ParseObject(int depth) {
        CheckDepth(depth);
        Object object;
        object.line = Take().line;
        object.name = TakePlainName("an object name after 'object'");
        if (!IsSymbol(':')) {
            Fail("expected ':' after object name \"" + object.name + "\", found " +
                 Describe(current_));
        }
        Take();
        object.className = TakePlainName("a class name after \"" + object.name + ":\"");
        while (!IsKeyword("end")) {
            // Tested first to give a message with the line where the object began; otherwise the
            // generic error at the bottom would appear.
            if (current_.kind == TokenKind::End) {
                Fail("missing 'end' of object \"" + object.name + "\" (line " +
                     std::to_string(object.line) + ")");
            }
            // Must come before the Name test, because 'object' is a Name token too and would be
            // read as a property.
            if (IsKeyword("object")) {
                object.children.push_back(ParseObject(depth + 1));
            } else if (current_.kind == TokenKind::Name) {
                // Properties and children go into separate vectors, which could not record a mixed
                // order.
                if (!object.children.empty()) {
                    Fail("property \"" + current_.text +
                         "\" after a child object: properties come first");
                }
                object.properties.push_back(ParseProperty(depth));
            } else {
                Fail("expected a property name, 'object' or 'end', found " + Describe(current_));
            }
        }
        Take();
        return object;
    }

    Property ParseProperty(int depth) {
        Property property;
        // Read before Take, which moves current_ on to the next token.
        property.line = current_.line;
        property.name = Take().text;
        if (!IsSymbol('=')) {
            Fail("expected '=' after property name \"" + property.name + "\", found " +
                 Describe(current_));
        }
        Take();
        property.value = ParseValue(depth);
        return property;
    }

    // `depth` is that of the object or list holding the value.
    Value ParseValue(int depth) {
        switch (current_.kind) {
        case TokenKind::Integer:
            return Value{Take().integer};
        case TokenKind::String:
            return Value{ParseString()};
        case TokenKind::Name: {
            // In "Caption =" followed by "end", the keyword must not become an identifier value,
            // or the object would lose its end.
            if (IsKeyword("end") || IsKeyword("object")) {
                break; // most likely a value left out
            }
            std::string name = Take().text;
            if (EqualsIgnoringCase(name, "True") || EqualsIgnoringCase(name, "False")) {
                return Value{EqualsIgnoringCase(name, "True")};
            }
            return Value{Identifier{std::move(name)}};
        }
        case TokenKind::Symbol:
            if (IsSymbol('[')) {
                return Value{ParseSet()};
            }
            if (IsSymbol('(')) {
                // Counts the list as one level below its holder, the same way the binary writer
                // does.
                return Value{ParseList(depth + 1)};
            }
            if (IsSymbol('{')) {
                Fail("binary data { ... } is not supported");
            }
            if (IsSymbol('<')) {
                Fail("collections < ... > are not supported");
            }
            break;
        case TokenKind::End:
            break;
        }
        // Reached by every case that leaves the switch without returning.
        Fail("expected a value, found " + Describe(current_));
    }

    // 'first line' + 'second line': pieces joined by '+', possibly across lines.
    std::u16string ParseString() {
        // Kept for the check below, when current_ is already the token after the whole string.
        const int line = current_.line;
        std::u16string text = Take().string;
        while (IsSymbol('+')) {
            Take();
            if (current_.kind != TokenKind::String) {
                Fail("expected a string after '+', found " + Describe(current_));
            }
            text += Take().string;
        }
        // Checked only after joining, because the halves of a pair may come from different pieces:
        // #55357 + #56832 is valid although neither half is alone.
        if (!IsWellFormed(text)) {
            tokenizer_.Fail(line, "string has an unpaired surrogate character code");
        }
        return text;
    }

    // [] or [a, b, c]
    Set ParseSet() {
        Take();
        Set set;
        if (IsSymbol(']')) {
            Take();
            return set;
        }
        while (true) {
            // Also runs after each comma, so [a,] fails. Members keep their written order, and
            // duplicates are kept.
            if (current_.kind != TokenKind::Name) {
                Fail("expected a set member, found " + Describe(current_));
            }
            set.members.push_back(Take().text);
            if (IsSymbol(']')) {
                Take();
                return set;
            }
            if (!IsSymbol(',')) {
                Fail("expected ',' or ']' in set, found " + Describe(current_));
            }
            Take();
        }
    }

    // ( value value ... ): items are separated by white space only.
    List ParseList(int depth) {
        // Checked while '(' is still the current token, so the error carries the line of the list
        // that is too deep.
        CheckDepth(depth);
        const int line = current_.line;
        Take();
        List items;
        while (!IsSymbol(')')) {
            if (current_.kind == TokenKind::End) {
                Fail("missing ')' of the list opened on line " + std::to_string(line));
            }
            // With no separators, ('a' 'b') has two items but ('a' + 'b') has one. A comma fails
            // here as something that is not a value.
            items.push_back(ParseValue(depth));
        }
        Take();
        return items;
    }

    TextTokenizer tokenizer_;
    Token current_;
};

} // namespace

Object ParseText(std::string_view text, std::string_view fileName) {
    return TextParser(text, fileName).ParseForm();
}

} // namespace components::formdata
