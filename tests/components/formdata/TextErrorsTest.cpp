// Malformed text forms are rejected with the file name, the line and a clear message.
#include "formdata/FormData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using components::formdata::FormatError;
using components::formdata::kMaxNestingDepth;
using components::formdata::ParseText;

// Parses deliberately broken form texts and checks the FormatError that each one raises.
// TextErrorCases builds the table, the parameterised test runs once per row, and the row's name
// ends the test's name. Each text is parsed under the name bad.dfm, so the start of the message is
// compared exactly and the rest only by a fragment.
struct TextErrorCase {
    std::string name;
    std::string text;
    int line;
    std::string message; // a fragment of the message after "bad.dfm:<line>: "
};

// Opens one object more than the limit and closes none. The expected error is the depth, not a
// missing 'end', so the limit has to be checked while the headers are read.
std::string TooDeep() {
    std::string text;
    for (int depth = 0; depth <= kMaxNestingDepth; ++depth) {
        text += "object O: TO\n";
    }
    return text;
}

std::vector<TextErrorCase> TextErrorCases() {
    // The range rows sit one step past a limit: 2147483648, -2147483649, $100000000 and #65536. In
    // NonAsciiOutsideString the literal is split before the "e", because a hex escape takes every
    // hex digit that follows and \x9F would swallow it.
    return {
        {"Empty", "", 1, "expected 'object' at the start of the form"},
        {"MissingEquals", "object F: TF\n  Left = 1\n  Caption 'x'\nend\n", 3,
         "expected '=' after property name \"Caption\", found a string"},
        {"MissingColon", "object F TF\nend\n", 1, "expected ':' after object name \"F\""},
        {"MissingClass", "object F: 'x'\nend\n", 1, "expected a class name after \"F:\""},
        {"UnterminatedString", "object F: TF\n  Caption = 'abc\nend\n", 2, "unterminated string"},
        {"UnterminatedAtEnd", "object F: TF\n  Caption = 'abc", 2, "unterminated string"},
        {"MissingValue", "object F: TF\n  Left =\nend\n", 3, "expected a value, found \"end\""},
        {"UnknownValue", "object F: TF\n  Left = = 1\nend\n", 2, "expected a value, found '='"},
        {"UnexpectedCharacter", "object F: TF\n  Left = @\nend\n", 2, "unexpected character '@'"},
        {"ControlCharacter", "object F: TF\n\x01\nend\n", 2, "unexpected control character 0x01"},
        {"MissingEnd", "object F: TF\n  Left = 1\n\n", 2, "missing 'end' of object \"F\" (line 1)"},
        {"MissingInnerEnd", "object F: TF\n  object B: TB\n    Left = 1\nend\n", 4,
         "missing 'end' of object \"F\""},
        {"TrailingText", "object F: TF\nend\nobject G: TG\nend\n", 3,
         "unexpected text after the final 'end'"},
        {"NonAsciiOutsideString",
         "object F: TF\n  Left = 1\n  Gr\xC3\xB6\xC3\x9F"
         "e = 2\nend\n",
         3, "non-ASCII character outside a string literal"},
        {"InvalidUtf8InString", "object F: TF\n  Caption = 'a\xFF'\nend\n", 2, "invalid UTF-8"},
        {"UnpairedSurrogate", "object F: TF\n  Caption = #55357'x'\nend\n", 2,
         "unpaired surrogate"},
        {"CharacterCodeTooLarge", "object F: TF\n  Caption = #65536\nend\n", 2,
         "character code after '#' is above 65535"},
        {"HashWithoutCode", "object F: TF\n  Caption = #x\nend\n", 2,
         "expected a decimal character"},
        {"IntegerTooLarge", "object F: TF\n  Left = 2147483648\nend\n", 2,
         "integer 2147483648 is out of the 32-bit range"},
        {"IntegerTooSmall", "object F: TF\n  Left = -2147483649\nend\n", 2, "out of the 32-bit"},
        {"HexTooLarge", "object F: TF\n  Color = $100000000\nend\n", 2, "out of the 32-bit"},
        {"Float", "object F: TF\n  Ratio = 1.5\nend\n", 2,
         "floating-point values are not supported"},
        {"MalformedNumber", "object F: TF\n  Left = 12px\nend\n", 2, "malformed number 12p"},
        {"BinaryData", "object F: TF\n  Data = {00FF}\nend\n", 2, "binary data"},
        {"Collection", "object F: TF\n  Items = <>\nend\n", 2, "collections"},
        {"SetWithoutClose", "object F: TF\n  Style = [a, b\nend\n", 3, "expected ',' or ']'"},
        {"SetWithValue", "object F: TF\n  Style = [1]\nend\n", 2, "expected a set member"},
        {"ListWithoutClose", "object F: TF\n  Lines = (\n    'a'\n", 3,
         "missing ')' of the list opened on line 2"},
        {"PlusWithoutString", "object F: TF\n  Caption = 'a' +\n    1\nend\n", 3,
         "expected a string after '+'"},
        {"PropertyAfterChild", "object F: TF\n  object B: TB\n  end\n  Left = 1\nend\n", 4,
         "property \"Left\" after a child object"},
        {"StrayValue", "object F: TF\n  Left = 1 2\nend\n", 2,
         "expected a property name, 'object' or 'end', found number 2"},
        {"DottedObjectName", "object A.B: TF\nend\n", 1, "expected an object name"},
        {"TooDeep", TooDeep(), kMaxNestingDepth + 1,
         "nested deeper than " + std::to_string(kMaxNestingDepth) + " levels"},
    };
}

class TextErrors : public testing::TestWithParam<TextErrorCase> {};

TEST_P(TextErrors, AreReportedWithFileAndLine) {
    const TextErrorCase& param = GetParam();
    try {
        ParseText(param.text, "bad.dfm");
        // Reached only when ParseText returns without throwing. An exception of another type
        // passes the catch below, and GoogleTest reports it as a failure.
        FAIL() << "accepted: " << param.text;
    } catch (const FormatError& error) {
        const std::string message = error.what();
        const std::string location = "bad.dfm:" + std::to_string(param.line) + ": ";
        EXPECT_TRUE(message.starts_with(location)) << message;
        EXPECT_NE(message.find(param.message), std::string::npos) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TextErrors, testing::ValuesIn(TextErrorCases()),
                         [](const testing::TestParamInfo<TextErrorCase>& caseInfo) {
                             // GoogleTest needs these names to be unique and made of letters,
                             // digits or underscores, so a new row must keep to that.
                             return caseInfo.param.name;
                         });

} // namespace
