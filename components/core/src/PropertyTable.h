// Builders for the entries of a class's property table. Each takes the property's name and
// the member that receives the value; the value's type follows from the member's type.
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
#include <utility>
#include <vector>

namespace components::properties {

template <class E> using Names = std::vector<std::pair<std::string_view, E>>;

[[noreturn]] void ThrowWrongType(std::string_view property, std::string_view expected);
[[noreturn]] void ThrowUnknownName(std::string_view property, std::string_view name);

std::int32_t ToInteger(std::string_view property, const formdata::Value& value);
UnicodeString ToText(std::string_view property, const formdata::Value& value);
const std::string& ToIdentifier(std::string_view property, const formdata::Value& value);
TNotifyEvent ToEvent(std::string_view property, const formdata::Value& value,
                     const LoadContext& context);

// An enumerator given by name; a plain integer is taken as the enumerator's value.
template <class E>
E ToEnum(std::string_view property, const formdata::Value& value, const Names<E>& names) {
    if (const auto* number = std::get_if<std::int32_t>(&value.data)) {
        return static_cast<E>(*number);
    }
    const std::string& name = ToIdentifier(property, value);
    for (const auto& [candidate, member] : names) {
        if (candidate == name) {
            return member;
        }
    }
    ThrowUnknownName(property, name);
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

// An entry whose value the setter converts and stores.
inline PropertyInfo Setter(std::string_view name, PropertyInfo::Setter set) {
    return {name, std::move(set), {}};
}

template <class C> C& As(TPersistent& object) {
    return static_cast<C&>(object);
}

template <class C> PropertyInfo Property(std::string_view name, void (C::*set)(int)) {
    return Setter(name, [name, set](TPersistent& o, const formdata::Value& v, const LoadContext&) {
        (As<C>(o).*set)(ToInteger(name, v));
    });
}

template <class C>
PropertyInfo Property(std::string_view name, void (C::*set)(const UnicodeString&)) {
    return Setter(name, [name, set](TPersistent& o, const formdata::Value& v, const LoadContext&) {
        (As<C>(o).*set)(ToText(name, v));
    });
}

template <class C> PropertyInfo Property(std::string_view name, UnicodeString C::*field) {
    return Setter(name, [name, field](TPersistent& o, const formdata::Value& v,
                                      const LoadContext&) { As<C>(o).*field = ToText(name, v); });
}

template <class C> PropertyInfo Property(std::string_view name, void (C::*set)(TNotifyEvent)) {
    return Setter(name,
                  [name, set](TPersistent& o, const formdata::Value& v, const LoadContext& c) {
                      (As<C>(o).*set)(ToEvent(name, v, c));
                  });
}

template <class C, class E>
PropertyInfo Property(std::string_view name, void (C::*set)(E), Names<E> names) {
    return Setter(name, [name, set, names = std::move(names)](
                            TPersistent& o, const formdata::Value& v, const LoadContext&) {
        (As<C>(o).*set)(ToEnum(name, v, names));
    });
}

template <class C, class E>
PropertyInfo Property(std::string_view name, void (C::*set)(EnumSet<E>), Names<E> names) {
    return Setter(name, [name, set, names = std::move(names)](
                            TPersistent& o, const formdata::Value& v, const LoadContext&) {
        (As<C>(o).*set)(ToSet(name, v, names));
    });
}

template <class C, class E>
PropertyInfo Property(std::string_view name, EnumSet<E> C::*field, Names<E> names) {
    return Setter(name, [name, field, names = std::move(names)](
                            TPersistent& o, const formdata::Value& v, const LoadContext&) {
        As<C>(o).*field = ToSet(name, v, names);
    });
}

// A property that is an object with properties of its own, set with dotted names (Font.Name).
template <class C, class P> PropertyInfo Property(std::string_view name, P* const C::*object) {
    return {name, {}, [object](TPersistent& o) -> TPersistent& { return *(As<C>(o).*object); }};
}

// The colour names that a form description may use.
Names<TColor> ColorNames();

// A property that only the form designer uses, such as a dialog's place on the design surface.
PropertyInfo DesignTimeOnly(std::string_view name);

} // namespace components::properties
