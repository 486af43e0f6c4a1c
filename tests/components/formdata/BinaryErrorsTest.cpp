// Malformed binary form descriptions, and trees that have no binary form, are rejected clearly.
#include "ByteHelpers.h"
#include "FormDataPrinting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace components::formdata;
using formdata_test::Bytes;
using formdata_test::Piece;

// The signature and the start of object "F" of class "TF"; the next byte is at offset 9,
// and the value of a first property named "P" starts at offset 11.
Piece Head() {
    // Offsets come from adding up the pieces: 4 signature bytes, length 2 at offset 4, "TF" at 5,
    // length 1 at 7 and "F" at 8.
    return Bytes({"TPF0", 2, "TF", 1, "F"});
}

// Each level is a class name, an object name and a 0 that ends its empty property list, so the
// next object starts as its child. The closing zeros then end one child list per level.
// NestedObjects(1) is the signature, 2 "TO" 1 "O" 0 and a last 0.
std::vector<std::byte> NestedObjects(int depth) {
    std::vector<std::byte> data = Bytes({"TPF0"});
    for (int i = 0; i < depth; ++i) {
        const auto object = Bytes({2, "TO", 1, "O", 0});
        data.insert(data.end(), object.begin(), object.end());
    }
    data.insert(data.end(), static_cast<std::size_t>(depth), std::byte{0});
    return data;
}

// Each byte 1 opens a list as the first item of the list before it, starting at offset 11.
std::vector<std::byte> NestedLists(int depth) {
    std::vector<std::byte> data = Bytes({Head(), 1, "P"});
    data.insert(data.end(), static_cast<std::size_t>(depth), std::byte{1});
    // One zero closes each list; the two extra ones end the property list and the child list of
    // the object. Without them the accepted depth would fail as truncated.
    data.insert(data.end(), static_cast<std::size_t>(depth) + 2, std::byte{0});
    return data;
}

// Objects and lists draw on the same limit. NestedLists already has one object around its lists,
// so kMaxNestingDepth - 1 lists just fit and one more is too deep.
TEST(BinaryErrors, NestingIsLimited) {
    EXPECT_NO_THROW(ReadBinary(NestedObjects(kMaxNestingDepth)));
    EXPECT_THROW(ReadBinary(NestedObjects(kMaxNestingDepth + 1)), FormatError);
    EXPECT_NO_THROW(ReadBinary(NestedLists(kMaxNestingDepth - 1)));
    EXPECT_THROW(ReadBinary(NestedLists(kMaxNestingDepth)), FormatError);
}

struct BinaryErrorCase {
    std::string name;
    std::vector<std::byte> data;
    std::string message; // a fragment, usually "offset N: what"
};

// The offset in a message is where the failing item starts. In TruncatedInteger the type byte 4 is
// at 11, so the int32 starts at 12 and has two of its four bytes. TooDeepLists has 32 list markers
// at offsets 11 to 42; the object is level 1, so the marker at 42 opens level 33. Changing Head()
// or the limit shifts these numbers.
std::vector<BinaryErrorCase> BinaryErrorCases() {
    // Numbers are little-endian: 0, 0, 0, 0x80 and four zeros make the int64 2147483648, one above
    // the int32 maximum. The two huge strings claim 0xFFFFFFFF units with almost no data behind
    // them, and must end in a FormatError like any short input.
    return {
        {"Empty", {}, "offset 0: missing signature TPF0"},
        {"BadSignature", Bytes({"TPF1", 2, "TF", 1, "F", 0, 0}), "offset 0: missing signature"},
        {"OnlySignature", Bytes({"TPF0"}), "offset 4: unexpected end of data in object record"},
        {"TruncatedInteger", Bytes({Head(), 1, "P", 4, 1, 0}),
         "offset 12: unexpected end of data in int32"},
        {"TruncatedString", Bytes({Head(), 1, "P", 6, 5, "ab"}),
         "offset 13: unexpected end of data in string"},
        {"HugeLongString", Bytes({Head(), 1, "P", 12, 0xFF, 0xFF, 0xFF, 0xFF}),
         "offset 16: unexpected end of data in long string"},
        {"HugeWideString", Bytes({Head(), 1, "P", 18, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}),
         "offset 16: unexpected end of data in wide string"},
        {"UnknownValueType", Bytes({Head(), 1, "P", 22, 0, 0}), "offset 11: unknown value type 22"},
        {"Extended", Bytes({Head(), 1, "P", 5, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0}),
         "offset 11: unsupported value type 5 (extended)"},
        {"Binary", Bytes({Head(), 1, "P", 10, 0, 0, 0, 0, 0, 0}),
         "offset 11: unsupported value type 10 (binary)"},
        {"Collection", Bytes({Head(), 1, "P", 14, 0, 0, 0}),
         "offset 11: unsupported value type 14 (collection)"},
        {"EndMarkerAsValue", Bytes({Head(), 1, "P", 0, 0, 0}),
         "offset 11: end-of-list marker where a value was expected"},
        {"MissingEndOfProperties", Bytes({Head(), 1, "P", 2, 1}),
         "offset 13: unexpected end of data in property list"},
        {"MissingEndOfChildren", Bytes({Head(), 0}),
         "offset 10: unexpected end of data in child list"},
        {"MissingEndOfList", Bytes({Head(), 1, "P", 1, 2, 1}),
         "offset 14: unexpected end of data in list"},
        {"MissingEndOfSet", Bytes({Head(), 1, "P", 11, 1, "a"}),
         "offset 14: unexpected end of data in set"},
        {"TrailingBytes", Bytes({Head(), 0, 0, 0}), "offset 11: 1 trailing bytes after the form"},
        {"TooDeepObjects", NestedObjects(kMaxNestingDepth + 1), "nested deeper than 32 levels"},
        {"TooDeepLists", NestedLists(kMaxNestingDepth), "offset 42: objects and lists nested"},
        {"Int64OutOfRange", Bytes({Head(), 1, "P", 19, 0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0}),
         "offset 11: int64 value 2147483648 does not fit in 32 bits"},
        {"InvalidUtf8", Bytes({Head(), 1, "P", 20, 2, 0, 0, 0, 0xC3, 'x', 0, 0}),
         "offset 11: UTF-8 string is not valid UTF-8"},
        {"UnpairedSurrogate", Bytes({Head(), 1, "P", 18, 1, 0, 0, 0, 0x00, 0xD8, 0, 0}),
         "offset 11: wide string has an unpaired surrogate"},
        {"EmptyClassName", Bytes({"TPF0", 0, 1, "F", 0, 0}), "offset 4: invalid class name"},
        {"ClassNameWithSpace", Bytes({"TPF0", 2, "T ", 1, "F", 0, 0}),
         "offset 4: invalid class name"},
        {"ObjectNameWithDot", Bytes({"TPF0", 2, "TF", 3, "F.G", 0, 0}),
         "offset 7: invalid object name"},
        {"PropertyNameWithDigitFirst", Bytes({Head(), 2, "1x", 2, 1, 0, 0}),
         "offset 9: invalid property name"},
        {"EmptyIdentifier", Bytes({Head(), 1, "P", 7, 0, 0, 0}), "offset 12: invalid identifier"},
        {"UnknownObjectFlags", Bytes({"TPF0", 0xF8, 2, "TF", 1, "F", 0, 0}),
         "offset 4: unknown object flags 8"},
        {"ChildPositionNotInteger", Bytes({"TPF0", 0xF2, 9, 2, "TF", 1, "F", 0, 0}),
         "offset 5: child position is not an integer"},
    };
}

// INSTANTIATE_TEST_SUITE_P prefixes this suite's name, giving Cases/BinaryErrors, so it stays
// apart from the plain TEST(BinaryErrors, ...) tests.
class BinaryErrors : public testing::TestWithParam<BinaryErrorCase> {};

TEST_P(BinaryErrors, AreReportedWithTheOffset) {
    const BinaryErrorCase& param = GetParam();
    try {
        ReadBinary(param.data);
        // FAIL records the failure and returns without throwing, so the handler below sees just
        // what ReadBinary throws.
        FAIL() << "accepted";
    } catch (const FormatError& error) {
        const std::string message = error.what();
        // The prefix is checked for each case because some fragments, such as that of
        // TooDeepObjects, contain no offset themselves.
        EXPECT_TRUE(message.starts_with("binary form description, offset ")) << message;
        EXPECT_NE(message.find(param.message), std::string::npos) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BinaryErrors, testing::ValuesIn(BinaryErrorCases()),
                         [](const testing::TestParamInfo<BinaryErrorCase>& caseInfo) {
                             // GoogleTest needs these names to be unique and made of letters,
                             // digits or underscores, which binds the name field of each new case.
                             return caseInfo.param.name;
                         });

// The form holds a list, a set, both long string kinds, an int32 and a child, so cuts fall inside
// lengths, inside contents and before end markers.
TEST(BinaryErrors, EveryTruncationIsRejected) {
    // clang-format off
    const std::vector<std::byte> form = Bytes({
        Head(),
        1, "A", 1, 2, 1, 6, 1, "x", 0,          // list
        1, "S", 11, 1, "a", 0,                  // set
        1, "W", 18, 1, 0, 0, 0, 0x16, 0x04,     // wide string
        1, "L", 12, 1, 0, 0, 0, "y",            // long string
        1, "N", 4, 0, 0, 1, 0,                  // int32
        0,
        2, "TB", 1, "B", 0, 0,                  // child
        0,
    });
    // clang-format on
    ASSERT_NO_THROW(ReadBinary(form));
    // The sizes run from 0 to one byte short of the form. Even the longest prefix is incomplete,
    // since the last byte ends the outer child list.
    for (std::size_t size = 0; size < form.size(); ++size) {
        EXPECT_THROW(ReadBinary(std::span(form).first(size)), FormatError) << "size " << size;
    }
}

struct UnwritableCase {
    std::string name;
    Object form;
    std::string message;
};

// The names around the value are valid, which leaves the value as the one possible reason for a
// rejection.
Object WithValue(Value value) {
    return Object{"TF", "F", {{"P", std::move(value)}}, {}};
}

// Builds from the innermost object outwards. The first object counts as level 1, so the loop adds
// depth - 1 parents.
Object NestedTree(int depth) {
    Object form{"TO", "O", {}, {}};
    for (int i = 1; i < depth; ++i) {
        // The new parent is complete before it is assigned, so form can be moved into its own
        // replacement.
        form = Object{"TO", "O", {}, {std::move(form)}};
    }
    return form;
}

// A class name of 240 bytes would need the length byte 0xF0, but the reading cases show 0xF2 and
// 0xF8 in that place taken as object flags; 239 is 0xEF. An empty property name or set member
// would be written as length 0, the byte that ends the list or set.
std::vector<UnwritableCase> UnwritableCases() {
    return {
        {"EmptyClassName", Object{"", "F", {}, {}}, "invalid class name \"\""},
        {"ClassNameTooLong", Object{std::string(240, 'T'), "F", {}, {}},
         "class name longer than 239 bytes"},
        {"ObjectNameWithSpace", Object{"TF", "a b", {}, {}}, "invalid object name \"a b\""},
        {"EmptyPropertyName", Object{"TF", "F", {{"", Value{1}}}, {}}, "invalid property name"},
        {"DoubleDotPropertyName", Object{"TF", "F", {{"Font..Name", Value{1}}}, {}},
         "invalid property name \"Font..Name\""},
        {"EmptyIdentifier", WithValue(Value{Identifier{""}}), "invalid identifier"},
        {"EmptySetMember", WithValue(Value{Set{{"a", ""}}}), "invalid set member"},
        {"UnpairedSurrogate", WithValue(Value{std::u16string(1, u'\xDC00')}), "unpaired surrogate"},
        {"TooDeep", NestedTree(kMaxNestingDepth + 1), "nested deeper than 32 levels"},
    };
}

class Unwritable : public testing::TestWithParam<UnwritableCase> {};

TEST_P(Unwritable, TreesWithoutABinaryFormAreRejected) {
    const UnwritableCase& param = GetParam();
    try {
        WriteBinary(param.form);
        FAIL() << "written";
    } catch (const FormatError& error) {
        EXPECT_NE(std::string(error.what()).find(param.message), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Unwritable, testing::ValuesIn(UnwritableCases()),
                         [](const testing::TestParamInfo<UnwritableCase>& caseInfo) {
                             return caseInfo.param.name;
                         });

} // namespace
