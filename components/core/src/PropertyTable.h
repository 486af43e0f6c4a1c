// Builders for the entries of a class's property table. Each takes the property's name and
// the members that read and write the value; the value's type follows from theirs.
#pragma once

#include "components/ClassInfo.h"
#include "components/EnumSet.h"
#include "components/Exception.h"
#include "components/Published.h"
#include "components/TFont.h"
#include "components/TObject.h"
#include "components/UnicodeString.h"
#include "formdata/FormData.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace components::properties {

// The enumerators of an enumeration by name, written once per enumeration: the form
// description's names are read and written through the same table.
template <class E> using Names = std::vector<std::pair<std::string_view, E>>;

[[noreturn]] void ThrowWrongType(std::string_view property, std::string_view expected);
[[noreturn]] void ThrowUnknownName(std::string_view property, std::string_view name);

// From a form description's value to a property's type.
std::int32_t ToInteger(std::string_view property, const formdata::Value& value);
UnicodeString ToText(std::string_view property, const formdata::Value& value);
const std::string& ToIdentifier(std::string_view property, const formdata::Value& value);
TNotifyEvent ToEvent(std::string_view property, const formdata::Value& value,
                     const LoadContext& context);

// From a property's value back to the text form description's notation.
std::string FormatInteger(std::int32_t value);      // 394
std::string FormatText(const UnicodeString& text);  // 'It''s'
std::string FormatEvent(const TNotifyEvent& event); // ButtonSaveClick, or nil

// An enumerator given by name, or by its value as a plain integer. An integer with names for
// some of its values (a font's character set) takes any value.
template <class E>
E ToEnum(std::string_view property, const formdata::Value& value, const Names<E>& names) {
    const auto* number = std::get_if<std::int32_t>(&value.data);
    if constexpr (std::is_integral_v<E>) {
        if (number != nullptr) {
            return *number;
        }
    }
    for (const auto& [candidate, member] : names) {
        if (number != nullptr ? static_cast<std::int64_t>(member) == *number
                              : candidate == ToIdentifier(property, value)) {
            return member;
        }
    }
    ThrowUnknownName(property,
                     number != nullptr ? std::to_string(*number) : ToIdentifier(property, value));
}

template <class E>
EnumSet<E> ToSet(std::string_view property, const formdata::Value& value, const Names<E>& names) {
    const auto* set = std::get_if<formdata::Set>(&value.data);
    if (set == nullptr) {
        ThrowWrongType(property, "a set");
    }
    EnumSet<E> result;
    for (const std::string& name : set->members) {
        result << ToEnum(property, formdata::Value{formdata::Identifier{name}}, names);
    }
    return result;
}

// An enumerator's name; an enumerator without one is written as its value.
template <class E> std::string FormatEnum(E value, const Names<E>& names) {
    for (const auto& [name, member] : names) {
        if (member == value) {
            return std::string(name);
        }
    }
    return FormatInteger(static_cast<std::int32_t>(value));
}

// [fsBold, fsItalic], in the order of the names.
template <class E> std::string FormatSet(EnumSet<E> set, const Names<E>& names) {
    std::string text = "[";
    for (const auto& [name, member] : names) {
        if (set.Contains(member)) {
            text += (text.size() > 1 ? ", " : "") + std::string(name);
        }
    }
    return text + "]";
}

// The conversions of the plain value types, chosen by the property's type.
inline void Convert(std::string_view p, const formdata::Value& v, const LoadContext&, int& out) {
    out = ToInteger(p, v);
}
inline void Convert(std::string_view p, const formdata::Value& v, const LoadContext&,
                    UnicodeString& out) {
    out = ToText(p, v);
}
inline void Convert(std::string_view p, const formdata::Value& v, const LoadContext& c,
                    TNotifyEvent& out) {
    out = ToEvent(p, v, c);
}
inline std::string Format(int value) {
    return FormatInteger(value);
}
inline std::string Format(const UnicodeString& value) {
    return FormatText(value);
}
inline std::string Format(const TNotifyEvent& value) {
    return FormatEvent(value);
}

template <class C> C& As(TPersistent& object) {
    return static_cast<C&>(object);
}
template <class C> const C& As(const TPersistent& object) {
    return static_cast<const C&>(object);
}

// A property read by a getter and written by a setter: an integer, a string or an event.
template <class C, class Got, class Set>
PropertyInfo Property(std::string_view name, Got (C::*get)() const, void (C::*set)(Set)) {
    using Value = std::remove_cvref_t<Set>;
    return {name,
            [name, set](TPersistent& o, const formdata::Value& v, const LoadContext& c) {
                Value value{};
                Convert(name, v, c, value);
                (As<C>(o).*set)(std::move(value));
            },
            [get](const TPersistent& o) { return Format((As<C>(o).*get)()); },
            {}};
}

// A string that is a plain field.
template <class C> PropertyInfo Property(std::string_view name, UnicodeString C::*field) {
    return {name,
            [name, field](TPersistent& o, const formdata::Value& v, const LoadContext&) {
                As<C>(o).*field = ToText(name, v);
            },
            [field](const TPersistent& o) { return FormatText(As<C>(o).*field); },
            {}};
}

// An enumeration, by the names of its enumerators.
template <class C, class E>
PropertyInfo Property(std::string_view name, E (C::*get)() const, void (C::*set)(E),
                      const Names<E>& names) {
    return {name,
            [name, set, names](TPersistent& o, const formdata::Value& v, const LoadContext&) {
                (As<C>(o).*set)(ToEnum(name, v, names));
            },
            [get, names](const TPersistent& o) { return FormatEnum((As<C>(o).*get)(), names); },
            {}};
}

// A set of enumerators, through a getter and a setter or as a plain field.
template <class C, class E>
PropertyInfo Property(std::string_view name, EnumSet<E> (C::*get)() const,
                      void (C::*set)(EnumSet<E>), const Names<E>& names) {
    return {name,
            [name, set, names](TPersistent& o, const formdata::Value& v, const LoadContext&) {
                (As<C>(o).*set)(ToSet(name, v, names));
            },
            [get, names](const TPersistent& o) { return FormatSet((As<C>(o).*get)(), names); },
            {}};
}

template <class C, class E>
PropertyInfo Property(std::string_view name, EnumSet<E> C::*field, const Names<E>& names) {
    return {name,
            [name, field, names](TPersistent& o, const formdata::Value& v, const LoadContext&) {
                As<C>(o).*field = ToSet(name, v, names);
            },
            [field, names](const TPersistent& o) { return FormatSet(As<C>(o).*field, names); },
            {}};
}

// A colour: one of the named colours, or any colour given by its value.
TColor ToColor(std::string_view property, const formdata::Value& value);
std::string FormatColor(TColor color);

template <class C>
PropertyInfo Property(std::string_view name, TColor (C::*get)() const, void (C::*set)(TColor)) {
    return {name,
            [name, set](TPersistent& o, const formdata::Value& v, const LoadContext&) {
                (As<C>(o).*set)(ToColor(name, v));
            },
            [get](const TPersistent& o) { return FormatColor((As<C>(o).*get)()); },
            {}};
}

// A property that is an object with properties of its own, set with dotted names (Font.Name).
template <class C, class P> PropertyInfo Property(std::string_view name, P* const C::*object) {
    return {name, {}, {}, [object](TPersistent& o) -> TPersistent& { return *(As<C>(o).*object); }};
}

// A property that only the form designer uses, such as a dialog's place on the design surface.
PropertyInfo DesignTimeOnly(std::string_view name);

} // namespace components::properties
