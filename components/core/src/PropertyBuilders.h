// Builders for the entries of a class's published properties. Each takes the property's name
// and the members that read and write the value; the value's type follows from theirs.
#pragma once

#include "components/EnumSet.h"
#include "components/Exception.h"
#include "components/PublishedClass.h"
#include "components/PublishedFormClass.h"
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
// description's names are read, checked and written through the same table.
template <class E> using Names = std::vector<std::pair<std::string_view, E>>;

// Whether a plain number stands for itself besides the names: an integer with names for some
// of its values (a font's character set) and a colour do; an enumeration takes only the
// numbers of its enumerators.
template <class E> inline constexpr bool kTakesAnyNumber = std::is_integral_v<E>;
template <> inline constexpr bool kTakesAnyNumber<TColor> = true;

[[noreturn]] void ThrowWrongType(std::string_view property, std::string_view expected);
// `known` lists what the property takes: "ssNone, ssHorizontal, ssVertical, ssBoth".
[[noreturn]] void ThrowUnknownName(std::string_view property, std::string_view name,
                                   const std::string& known);

// From a form description's value to a property's type.
std::int32_t ToInteger(std::string_view property, const formdata::Value& value);
UnicodeString ToText(std::string_view property, const formdata::Value& value);
const std::string& ToIdentifier(std::string_view property, const formdata::Value& value);
// Without a form (the build's check) only the handler's name is read.
TNotifyEvent ToEvent(std::string_view property, const formdata::Value& value,
                     const LoadContext* context);

// From a property's value back to the text form description's notation.
std::string FormatInteger(std::int32_t value);      // 394
std::string FormatText(const UnicodeString& text);  // 'It''s'
std::string FormatEvent(const TNotifyEvent& event); // ButtonSaveClick, or nil

template <class E> std::string KnownNames(const Names<E>& names) {
    std::string known;
    for (const auto& [name, member] : names) {
        known += (known.empty() ? "" : ", ") + std::string(name);
    }
    return kTakesAnyNumber<E> ? known + " or a number" : known;
}

// An enumerator given by name, or by its value as a plain integer.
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
                     number != nullptr ? std::to_string(*number) : ToIdentifier(property, value),
                     KnownNames(names));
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

// A colour: one of the named colours, or any colour given by its value.
TColor ToColor(std::string_view property, const formdata::Value& value);
std::string FormatColor(TColor color);

// The conversions of the plain value types, chosen by the property's type.
inline int Read(std::string_view p, const formdata::Value& v, const LoadContext*, int*) {
    return ToInteger(p, v);
}
inline UnicodeString Read(std::string_view p, const formdata::Value& v, const LoadContext*,
                          UnicodeString*) {
    return ToText(p, v);
}
inline TColor Read(std::string_view p, const formdata::Value& v, const LoadContext*, TColor*) {
    return ToColor(p, v);
}
inline TNotifyEvent Read(std::string_view p, const formdata::Value& v, const LoadContext* c,
                         TNotifyEvent*) {
    return ToEvent(p, v, c);
}
inline std::string Format(int value) {
    return FormatInteger(value);
}
inline std::string Format(const UnicodeString& value) {
    return FormatText(value);
}
inline std::string Format(TColor value) {
    return FormatColor(value);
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

// A property of class C whose value `read` takes from the description (throwing for one the
// property cannot take), `store` gives to the object and `format` writes back. The setter and
// the check read the value in the same way.
template <class C, class ReadValue, class Store, class FormatValue>
PublishedProperty MakeProperty(std::string_view name, ReadValue read, Store store,
                               FormatValue format) {
    return {name,
            [read, store](TPersistent& o, const formdata::Value& v, const LoadContext& c) {
                store(As<C>(o), read(v, &c));
            },
            [read](const formdata::Value& v) { (void)read(v, nullptr); },
            [format](const TPersistent& o) { return format(As<C>(o)); },
            {},
            nullptr};
}

// A property read by a getter and written by a setter: an integer, a string, a colour or an
// event.
template <class C, class Got, class Set>
PublishedProperty Property(std::string_view name, Got (C::*get)() const, void (C::*set)(Set)) {
    using Value = std::remove_cvref_t<Set>;
    return MakeProperty<C>(
        name,
        [name](const formdata::Value& v, const LoadContext* c) {
            return Read(name, v, c, static_cast<Value*>(nullptr));
        },
        [set](C& o, Value value) { (o.*set)(std::move(value)); },
        [get](const C& o) { return Format((o.*get)()); });
}

// A string that is a plain field.
template <class C> PublishedProperty Property(std::string_view name, UnicodeString C::*field) {
    return MakeProperty<C>(
        name, [name](const formdata::Value& v, const LoadContext*) { return ToText(name, v); },
        [field](C& o, const UnicodeString& value) { o.*field = value; },
        [field](const C& o) { return FormatText(o.*field); });
}

// An enumeration, by the names of its enumerators.
template <class C, class E>
PublishedProperty Property(std::string_view name, E (C::*get)() const, void (C::*set)(E),
                           const Names<E>& names) {
    return MakeProperty<C>(
        name,
        [name, names](const formdata::Value& v, const LoadContext*) {
            return ToEnum(name, v, names);
        },
        [set](C& o, E value) { (o.*set)(value); },
        [get, names](const C& o) { return FormatEnum((o.*get)(), names); });
}

// A set of enumerators, through a getter and a setter or as a plain field.
template <class C, class E>
PublishedProperty Property(std::string_view name, EnumSet<E> (C::*get)() const,
                           void (C::*set)(EnumSet<E>), const Names<E>& names) {
    return MakeProperty<C>(
        name,
        [name, names](const formdata::Value& v, const LoadContext*) {
            return ToSet(name, v, names);
        },
        [set](C& o, EnumSet<E> value) { (o.*set)(value); },
        [get, names](const C& o) { return FormatSet((o.*get)(), names); });
}

template <class C, class E>
PublishedProperty Property(std::string_view name, EnumSet<E> C::*field, const Names<E>& names) {
    return MakeProperty<C>(
        name,
        [name, names](const formdata::Value& v, const LoadContext*) {
            return ToSet(name, v, names);
        },
        [field](C& o, EnumSet<E> value) { o.*field = value; },
        [field, names](const C& o) { return FormatSet(o.*field, names); });
}

// A property that is an object with properties of its own, set with dotted names (Font.Name).
template <class C, class P> PublishedProperty Property(std::string_view name, P* const C::*object) {
    return {name,
            {},
            {},
            {},
            [object](TPersistent& o) -> TPersistent& { return *(As<C>(o).*object); },
            &P::StaticClass()};
}

// A property that only the form designer uses, such as a dialog's place on the design surface.
PublishedProperty DesignTimeOnly(std::string_view name);

} // namespace components::properties
