// Property look-up by name, through the base classes.
#include "components/PublishedClass.h"

#include "Quoted.h"
#include "components/Exception.h"

#include <algorithm>
#include <vector>

namespace components {

namespace {

// "Left, Top, Width, Height, TabOrder, Caption, OnClick": the base classes' first.
UnicodeString PropertyNames(const PublishedClass& published) {
    std::vector<const PublishedClass*> classes;
    for (const PublishedClass* info = &published; info != nullptr; info = info->base) {
        classes.insert(classes.begin(), info);
    }
    UnicodeString names;
    for (const PublishedClass* info : classes) {
        for (const PublishedProperty& property : info->properties) {
            if (!names.IsEmpty()) {
                names += ", ";
            }
            names += UnicodeString(property.name);
        }
    }
    return names;
}

} // namespace

const PublishedProperty* PublishedClass::Find(std::string_view propertyName) const {
    for (const PublishedClass* info = this; info != nullptr; info = info->base) {
        auto found = std::ranges::find(info->properties, propertyName, &PublishedProperty::name);
        if (found != info->properties.end()) {
            return &*found;
        }
    }
    return nullptr;
}

const PublishedProperty& PublishedClass::PropertyNamedBy(std::string_view propertyName) const {
    const auto dot = propertyName.find('.');
    const std::string_view head = propertyName.substr(0, dot);
    const PublishedProperty* property = Find(head);
    if (property == nullptr) {
        throw Exception(UnicodeString(name) + " has no property " + Quoted(head) + " (it has " +
                        PropertyNames(*this) + ").");
    }
    if (dot != std::string_view::npos && !property->object) {
        throw Exception(UnicodeString("The property ") + Quoted(head) + " of " +
                        UnicodeString(name) + " has no properties of its own.");
    }
    if (dot == std::string_view::npos && !property->set) {
        throw Exception(UnicodeString("The property ") + Quoted(head) + " of " +
                        UnicodeString(name) + " needs a dotted name.");
    }
    return *property;
}

} // namespace components
