// The form description tree, its text parser and its binary reader and writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace components::formdata {

// A bare word such as clBtnFace, DEFAULT_CHARSET or an event handler name (ButtonSaveClick).
// True and False are read as bool, never as an Identifier.
struct Identifier {
    std::string name;
    friend bool operator==(const Identifier&, const Identifier&) = default;
};

// A set value such as [fsBold, fsItalic]; [] has no members.
struct Set {
    std::vector<std::string> members;
    friend bool operator==(const Set&, const Set&) = default;
};

struct Value;
using List = std::vector<Value>;

// One property value. Strings are UTF-16 whatever their encoding in the binary form.
struct Value {
    std::variant<std::int32_t, std::u16string, Identifier, bool, Set, List> data;
    friend bool operator==(const Value&, const Value&) = default;
};

// `name = value`; nested properties keep their dotted name (Font.Name, Lines.Strings).
struct Property {
    std::string name;
    Value value;
    int line = 0; // source line in the text form, 0 when read from binary

    // The line is a diagnostic aid, not part of the value.
    friend bool operator==(const Property& a, const Property& b) {
        return a.name == b.name && a.value == b.value;
    }
};

struct Object {
    std::string className; // TForm1, TButton
    std::string name;      // Form1, ButtonSave
    std::vector<Property> properties;
    std::vector<Object> children;
    int line = 0; // line of `object` in the text form, 0 when read from binary

    friend bool operator==(const Object& a, const Object& b) {
        return a.className == b.className && a.name == b.name && a.properties == b.properties &&
               a.children == b.children;
    }
};

// Objects and lists nested deeper than this are rejected, so that hostile input cannot
// exhaust the stack of the recursive readers. The form itself is at depth 1.
inline constexpr int kMaxNestingDepth = 32;

// Malformed or unsupported input. what() says where: "binary form description, offset N: ..."
// for binary input, "file:line: ..." for the text form.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses the text form of a form description, as the program's sources hold it. Throws
// FormatError with "fileName:line: message" on any syntax error.
Object ParseText(std::string_view text, std::string_view fileName);

// Reads a binary form description (signature included). Throws FormatError on anything
// malformed or unsupported, including trailing bytes; never reads outside `data`.
Object ReadBinary(std::span<const std::byte> data);

// Writes the binary form description of `form`. Throws FormatError for a tree that has no
// binary form that ReadBinary would give back (invalid names, nesting too deep, ...).
std::vector<std::byte> WriteBinary(const Object& form);

} // namespace components::formdata
