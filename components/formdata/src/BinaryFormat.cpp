// Value type names and name rules of the binary form description.
#include "BinaryFormat.h"

#include <algorithm>
#include <array>

namespace components::formdata::binary {

// Names value types for messages and decides which names a form description may use, comparing
// ASCII ranges directly so that the locale has no influence.
const char* ValueTypeName(std::uint8_t type) {
    static constexpr std::array<const char*, 22> kNames{
        "null",        "list",       "int8",         "int16",  "int32",    "extended",
        "string",      "identifier", "false",        "true",   "binary",   "set",
        "long string", "nil",        "collection",   "single", "currency", "date",
        "wide string", "int64",      "UTF-8 string", "double"};
    // The type is the index, so the table must keep the order of ValueType: 5 gives "extended", 22
    // is past the end.
    return type < kNames.size() ? kNames[type] : nullptr;
}

namespace {

bool IsIdentifierStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsIdentifierPart(char c) {
    return IsIdentifierStart(c) || (c >= '0' && c <= '9');
}

} // namespace

bool IsIdentifier(std::string_view text) {
    return !text.empty() && IsIdentifierStart(text.front()) &&
           std::all_of(text.begin(), text.end(), IsIdentifierPart);
}

bool IsDottedName(std::string_view text) {
    while (true) {
        const auto dot = text.find('.');
        // Without a dot this takes the whole rest. "Font.Name" passes as "Font", then "Name";
        // "Font." fails on the empty part after the dot.
        if (!IsIdentifier(text.substr(0, dot))) {
            return false;
        }
        if (dot == std::string_view::npos) {
            return true;
        }
        text.remove_prefix(dot + 1);
    }
}

} // namespace components::formdata::binary
