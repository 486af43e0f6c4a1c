// Property look-up by name, through the base classes.
#include "components/PublishedClass.h"

#include "Quoted.h"
#include "components/Exception.h"

#include <algorithm>

namespace components {

namespace {

// Appends "Left, Top, Width, Height, TabOrder, Caption, OnClick": the base classes' first.
void AppendPropertyNames(const PublishedClass& published, UnicodeString& names) {
    // Recursing before the loop puts the names of the topmost base first.
    if (published.base != nullptr) {
        AppendPropertyNames(*published.base, names);
    }
    for (const PublishedProperty& property : published.properties) {
        // Testing the whole list so far, not the loop position, also puts a comma between the last
        // base name and the first one here.
        if (!names.IsEmpty()) {
            names += ", ";
        }
        names += UnicodeString(property.name);
    }
}

} // namespace

// Searches this class first and then each base, so a property declared again in a derived class
// hides the inherited one. Returns null when the chain ends without a match.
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
    // Without a dot, `dot` is npos and substr keeps the whole name; "Font.Name" gives "Font".
    const std::string_view head = propertyName.substr(0, dot);
    const PublishedProperty* property = Find(head);
    if (property == nullptr) {
        UnicodeString known;
        AppendPropertyNames(*this, known);
        throw Exception(UnicodeString(name) + " has no property " + Quoted(head) + " (it has " +
                        known + ").");
    }
    // A dotted name needs a property that leads to another object. The rest of the name is not
    // checked here.
    if (dot != std::string_view::npos && !property->object) {
        throw Exception(UnicodeString("The property ") + Quoted(head) + " of " +
                        UnicodeString(name) + " has no properties of its own.");
    }
    // The opposite case: a property without a setter, such as Font, cannot be given a value
    // directly.
    if (dot == std::string_view::npos && !property->set) {
        throw Exception(UnicodeString("The property ") + Quoted(head) + " of " +
                        UnicodeString(name) + " needs a dotted name.");
    }
    return *property;
}

} // namespace components
