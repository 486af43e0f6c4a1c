// The exact bytes the writer produces, checked against hand-written encodings.
#include "ByteHelpers.h"
#include "FormDataPrinting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace components::formdata;
using formdata_test::Bytes;

// object Form1: TForm1 / Left = 24 / Caption = 'Hi' / object B: TButton / OnClick = BClick
TEST(BinaryEncoding, TinyFormIsWrittenByteForByte) {
    const Object form{"TForm1",
                      "Form1",
                      {{"Left", Value{24}}, {"Caption", Value{u"Hi"}}},
                      {Object{"TButton", "B", {{"OnClick", Value{Identifier{"BClick"}}}}, {}}}};
    // clang-format off
    const std::vector<std::byte> expected = Bytes({
        "TPF0",                         // signature
        6, "TForm1", 5, "Form1",        // class and object name
        4, "Left", 2, 24,               // int8
        7, "Caption", 6, 2, "Hi",       // short string
        0,                              // end of properties
        7, "TButton", 1, "B",           // the child
        7, "OnClick", 7, 6, "BClick",   // identifier
        0, 0,                           // end of the child's properties and children
        0,                              // end of the form's children
    });
    // clang-format on
    EXPECT_EQ(WriteBinary(form), expected);
    EXPECT_EQ(ReadBinary(expected), form);
}

struct EncodingCase {
    std::string name;
    Value value;
    std::vector<std::byte> encoded; // type byte and payload
};

std::vector<EncodingCase> EncodingCases() {
    const std::u16string latin1Max(255, u'\u00E9');
    std::vector<std::byte> latin1MaxBytes = Bytes({6, 255});
    latin1MaxBytes.insert(latin1MaxBytes.end(), 255, std::byte{0xE9});
    return {
        {"Int8Max", Value{127}, Bytes({2, 0x7F})},
        {"Int8Min", Value{-128}, Bytes({2, 0x80})},
        {"Int16Above", Value{128}, Bytes({3, 0x80, 0x00})},
        {"Int16Below", Value{-129}, Bytes({3, 0x7F, 0xFF})},
        {"Int16Max", Value{32767}, Bytes({3, 0xFF, 0x7F})},
        {"Int32Above", Value{32768}, Bytes({4, 0x00, 0x80, 0x00, 0x00})},
        {"Int32Below", Value{-32769}, Bytes({4, 0xFF, 0x7F, 0xFF, 0xFF})},
        {"Int32Min", Value{-2147483647 - 1}, Bytes({4, 0x00, 0x00, 0x00, 0x80})},
        {"EmptyString", Value{u""}, Bytes({6, 0})},
        {"Latin1Is8Bit", Value{u"\u00E9"}, Bytes({6, 1, 0xE9})},
        {"ShortStringUpTo255", Value{latin1Max}, latin1MaxBytes},
        {"LongStringFrom256", Value{std::u16string(256, u'a')},
         Bytes({12, 0x00, 0x01, 0, 0, std::string(256, 'a')})},
        {"WideBeyondLatin1", Value{u"a\u0416"}, Bytes({18, 2, 0, 0, 0, 'a', 0, 0x16, 0x04})},
        {"Identifier", Value{Identifier{"clRed"}}, Bytes({7, 5, "clRed"})},
        {"False", Value{false}, Bytes({8})},
        {"True", Value{true}, Bytes({9})},
        {"EmptySet", Value{Set{}}, Bytes({11, 0})},
        {"Set", Value{Set{{"a", "bc"}}}, Bytes({11, 1, "a", 2, "bc", 0})},
        {"List", Value{List{Value{1}, Value{List{}}}}, Bytes({1, 2, 1, 1, 0, 0})},
    };
}

class ValueEncoding : public testing::TestWithParam<EncodingCase> {};

TEST_P(ValueEncoding, UsesTheSmallestFittingType) {
    const EncodingCase& param = GetParam();
    const Object form{"TF", "F", {{"P", param.value}}, {}};
    const std::vector<std::byte> expected =
        Bytes({"TPF0", 2, "TF", 1, "F", 1, "P", param.encoded, 0, 0});
    EXPECT_EQ(WriteBinary(form), expected);
    EXPECT_EQ(ReadBinary(expected), form);
}

INSTANTIATE_TEST_SUITE_P(Values, ValueEncoding, testing::ValuesIn(EncodingCases()),
                         [](const testing::TestParamInfo<EncodingCase>& caseInfo) {
                             return caseInfo.param.name;
                         });

// Encodings the writer never produces but the reader accepts.
TEST(BinaryEncoding, ReaderAcceptsOtherEncodingsOfTheSameValues) {
    // clang-format off
    const std::vector<std::byte> input = Bytes({
        "TPF0", 2, "TF", 1, "F",
        1, "A", 4, 5, 0, 0, 0,                          // int32 holding a small number
        1, "B", 19, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, // int64 -1
        1, "C", 12, 2, 0, 0, 0, "ok",                   // long string, short content
        1, "D", 20, 3, 0, 0, 0, 'a', 0xC3, 0xA9,        // UTF-8 string
        0,
        0xF2, 2, 3, 3, "TC1", 2, "C1", 0, 0,            // flags, then child position 3
        0xF1, 3, "TC2", 0, 0, 0,                        // flags (inherited), no name
        0,
    });
    // clang-format on
    const Object expected{
        "TF",
        "F",
        {{"A", Value{5}}, {"B", Value{-1}}, {"C", Value{u"ok"}}, {"D", Value{u"a\u00E9"}}},
        {Object{"TC1", "C1", {}, {}}, Object{"TC2", "", {}, {}}}};
    EXPECT_EQ(ReadBinary(input), expected);
}

} // namespace
