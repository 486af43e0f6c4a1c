// Text form -> tree -> binary -> tree: every kind of value is parsed as meant and survives.
#include "FormDataPrinting.h"
#include "formdata/FormData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace components::formdata;
using components::formdata::ParseText;

// Parses small text descriptions, compares the trees with ones built by hand, then writes them as
// binary and reads them back. The table of values feeds one parameterized test that places each
// value in a one-property form; separate tests cover nested structure with line numbers and the
// depth limit. Equality of trees ignores line numbers, so a tree read from binary can equal one
// parsed from text.
struct ValueCase {
    std::string name; // test name suffix
    std::string text; // the value as written after "P = "
    Value expected;
};

// The integers sit on both sides of the 8-bit and 16-bit limits and at the ends of the 32-bit
// range, where a size chosen by value would change. The 300-character string does not fit a
// one-byte length, whose maximum is 255.
std::vector<ValueCase> ValueCases() {
    // The minimum is written as -2147483647 - 1 because 2147483648 does not fit an int. $FFFFFFFF
    // sets all 32 bits and so means -1. The Latin-1 literal is split before its "e", which would
    // otherwise be read as one more digit of the hex escape \x9F.
    return {
        {"Zero", "0", Value{0}},
        {"Int8Max", "127", Value{127}},
        {"Int8Min", "-128", Value{-128}},
        {"Int16Low", "128", Value{128}},
        {"Int16LowNegative", "-129", Value{-129}},
        {"Int16Max", "32767", Value{32767}},
        {"Int16Min", "-32768", Value{-32768}},
        {"Int32Low", "32768", Value{32768}},
        {"Int32LowNegative", "-32769", Value{-32769}},
        {"Int32Max", "2147483647", Value{2147483647}},
        {"Int32Min", "-2147483648", Value{-2147483647 - 1}},
        {"Hex", "$FF", Value{255}},
        {"HexIsABitPattern", "$FFFFFFFF", Value{-1}},
        {"EmptyString", "''", Value{u""}},
        {"DoubledQuote", "'it''s'", Value{u"it's"}},
        {"CharacterCodes", "'a'#13#10'b'", Value{u"a\r\nb"}},
        {"OnlyCharacterCodes", "#9#65", Value{u"\tA"}},
        {"ContinuedOverLines", "'first ' +\n    'second' +\n    #33", Value{u"first second!"}},
        {"Latin1FromUtf8",
         "'Gr\xC3\xBC\xC3\x9F"
         "e'",
         Value{u"Gr\u00FC\u00DFe"}},
        {"CyrillicIsWide", "'\xD0\x9F\xD1\x80\xD0\xB8'", Value{u"\u041F\u0440\u0438"}},
        {"OutsideBmpIsASurrogatePair", "'\xF0\x9F\x98\x80'", Value{u"\U0001F600"}},
        {"LongLatin1", "'" + std::string(300, 'x') + "'", Value{std::u16string(300, u'x')}},
        {"Identifier", "clBtnFace", Value{Identifier{"clBtnFace"}}},
        {"UpperCaseIdentifier", "DEFAULT_CHARSET", Value{Identifier{"DEFAULT_CHARSET"}}},
        {"EventHandler", "ButtonSaveClick", Value{Identifier{"ButtonSaveClick"}}},
        {"DottedIdentifier", "Form2.Panel1", Value{Identifier{"Form2.Panel1"}}},
        {"True", "True", Value{true}},
        {"False", "False", Value{false}},
        {"BooleansIgnoreCase", "TRUE", Value{true}},
        {"EmptySet", "[]", Value{Set{}}},
        {"OneMemberSet", "[fsBold]", Value{Set{{"fsBold"}}}},
        {"Set", "[akLeft, akTop,akRight]", Value{Set{{"akLeft", "akTop", "akRight"}}}},
        {"EmptyList", "()", Value{List{}}},
        {"StringList", "(\n    'one'\n    'two')", Value{List{Value{u"one"}, Value{u"two"}}}},
        {"MixedNestedList", "(1 'x' y True [a] (-2))",
         Value{List{Value{1}, Value{u"x"}, Value{Identifier{"y"}}, Value{true}, Value{Set{{"a"}}},
                    Value{List{Value{-2}}}}}},
    };
}

class ValueRoundTrip : public testing::TestWithParam<ValueCase> {};

TEST_P(ValueRoundTrip, ParsesAsMeantAndSurvivesTheBinaryForm) {
    const ValueCase& param = GetParam();
    // The value goes in right after "P = ", so a text with line breaks simply continues on the
    // following lines.
    const Object form = ParseText("object F: TF\n  P = " + param.text + "\nend\n", "case.dfm");
    // Stops the test here if the parser found no property, because the next line uses the first
    // one.
    ASSERT_EQ(form.properties.size(), 1u);
    // This comparison is needed beside the round trip, which a wrongly parsed value would survive
    // unchanged.
    EXPECT_EQ(form.properties[0].value, param.expected);
    EXPECT_EQ(ReadBinary(WriteBinary(form)), form);
}

INSTANTIATE_TEST_SUITE_P(Values, ValueRoundTrip, testing::ValuesIn(ValueCases()),
                         [](const testing::TestParamInfo<ValueCase>& caseInfo) {
                             return caseInfo.param.name;
                         });

TEST(FormRoundTrip, NestedObjectsAndDottedNamesKeepTheirStructureAndLines) {
    // The text mixes OBJECT, End and end, and uses CRLF line ends, so it also shows that keywords
    // ignore case and that each CRLF counts as one line.
    const std::string text = "\xEF\xBB\xBF" // a byte order mark is allowed
                             "OBJECT MainForm: TMainForm\r\n"
                             "  Caption = 'Demo'\r\n"
                             "  Font.Name = 'Tahoma'\r\n"
                             "  Font.Style = []\r\n"
                             "  object Panel1: TPanel\r\n"
                             "    Align = alTop\r\n"
                             "    object ButtonOk: TButton\r\n"
                             "      OnClick = ButtonOkClick\r\n"
                             "    End\r\n"
                             "  end\r\n"
                             "  object Memo1: TMemo\r\n"
                             "    Lines.Strings = (\r\n"
                             "      'a')\r\n"
                             "  end\r\n"
                             "end\r\n";
    const Object form = ParseText(text, "main.dfm");

    // Built from the inside out, since a parent holds copies of its children. Dotted names such as
    // Font.Name stay single property names and do not become nested objects.
    Object button{"TButton", "ButtonOk", {{"OnClick", Value{Identifier{"ButtonOkClick"}}}}, {}};
    Object panel{"TPanel", "Panel1", {{"Align", Value{Identifier{"alTop"}}}}, {button}};
    Object memo{"TMemo", "Memo1", {{"Lines.Strings", Value{List{Value{u"a"}}}}}, {}};
    const Object expected{"TMainForm",
                          "MainForm",
                          {{"Caption", Value{u"Demo"}},
                           {"Font.Name", Value{u"Tahoma"}},
                           {"Font.Style", Value{Set{}}}},
                          {panel, memo}};
    EXPECT_EQ(form, expected);
    // Line numbers need checks of their own because the comparison above ignores them: expected
    // has none set and is still equal.
    EXPECT_EQ(form.line, 1);
    EXPECT_EQ(form.properties[2].line, 4);
    EXPECT_EQ(form.children[0].children[0].line, 7);
    EXPECT_EQ(form.children[1].properties[0].line, 12);

    const Object read = ReadBinary(WriteBinary(form));
    EXPECT_EQ(read, expected);
    EXPECT_EQ(read.line, 0); // binary input has no lines
}

TEST(FormRoundTrip, NestingUpToTheLimitIsAccepted) {
    std::string text;
    // Opens exactly as many objects as the limit allows, so the property lands in the innermost
    // one.
    for (int depth = 0; depth < kMaxNestingDepth; ++depth) {
        text += "object O: TO\n";
    }
    text += "P = ()\n"; // the list would be one level too deep
    for (int depth = 0; depth < kMaxNestingDepth; ++depth) {
        text += "end\n";
    }
    EXPECT_THROW(ParseText(text, "deep.dfm"), FormatError);

    // Swaps the list for a plain value in the same place. A number opens no level, so the same
    // depth of objects now has to be accepted by the parser, the writer and the reader.
    text.replace(text.find("P = ()"), 6, "P = 1");
    const Object form = ParseText(text, "deep.dfm");
    EXPECT_EQ(ReadBinary(WriteBinary(form)), form);
}

} // namespace
