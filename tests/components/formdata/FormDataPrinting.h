// Readable GoogleTest output for form description trees, in a text-form-like notation.
#pragma once

#include "formdata/FormData.h"

#include <ostream>

namespace components::formdata {

// Writes a form tree as one line of text that GoogleTest shows when a comparison fails. GoogleTest
// finds these overloads by argument-dependent lookup, so they have to stay in the namespace of the
// types they print. Control runs from object to property to value, and recurses for children and
// list items. A value kind without a branch here prints nothing.
inline void PrintTo(const Value& value, std::ostream* os) {
    if (const auto* integer = std::get_if<std::int32_t>(&value.data)) {
        *os << *integer;
    } else if (const auto* text = std::get_if<std::u16string>(&value.data)) {
        *os << '\'';
        // Quotes and units outside printable ASCII become decimal codes between quotes: "a\r"
        // prints as 'a'#13''.
        for (const char16_t unit : *text) {
            if (unit >= 0x20 && unit < 0x7F && unit != u'\'') {
                *os << static_cast<char>(unit);
            } else {
                *os << "'#" << static_cast<unsigned>(unit) << '\'';
            }
        }
        *os << '\'';
    } else if (const auto* identifier = std::get_if<Identifier>(&value.data)) {
        *os << identifier->name;
    } else if (const auto* boolean = std::get_if<bool>(&value.data)) {
        *os << (*boolean ? "True" : "False");
    } else if (const auto* set = std::get_if<Set>(&value.data)) {
        *os << '[';
        for (std::size_t i = 0; i < set->members.size(); ++i) {
            *os << (i == 0 ? "" : ", ") << set->members[i];
        }
        *os << ']';
    } else if (const auto* list = std::get_if<List>(&value.data)) {
        *os << '(';
        for (const Value& item : *list) {
            *os << ' ';
            PrintTo(item, os);
        }
        *os << " )";
    }
}

inline void PrintTo(const Property& property, std::ostream* os) {
    *os << property.name << " = ";
    PrintTo(property.value, os);
}

// The line numbers are left out; they play no part in comparing trees either.
inline void PrintTo(const Object& object, std::ostream* os) {
    *os << "object " << object.name << ": " << object.className << " {";
    for (const Property& property : object.properties) {
        *os << ' ';
        PrintTo(property, os);
        *os << ';';
    }
    for (const Object& child : object.children) {
        *os << ' ';
        PrintTo(child, os);
    }
    *os << " end}";
}

} // namespace components::formdata
