// PublishedClass: what a class publishes to the form description. The loader sets its
// properties by name, formconv checks a description against them when the program is built,
// and they read back in the description's own notation.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TForm;
class TPersistent;

namespace components {

namespace formdata {
struct Value;
}
struct PublishedClass;
struct PublishedFormClass;

// What a property setter may need besides the value: the form being read, to bind event
// handlers by name.
struct LoadContext {
    TForm& form;
    const PublishedFormClass& formClass;
};

struct PublishedProperty {
    using Setter = std::function<void(TPersistent& object, const formdata::Value& value,
                                      const LoadContext& context)>;
    // Reads the value as the setter does, without an object, and throws the same Exception
    // for a value that the property cannot take. An event's handler is only known to be a
    // name: the form class that publishes it is the program's.
    using Checker = std::function<void(const formdata::Value& value)>;
    // The value as the text form description writes it: 394, 'Save', clBtnFace, [a, b].
    using Getter = std::function<std::string(const TPersistent& object)>;
    using ObjectGetter = std::function<TPersistent&(TPersistent& object)>;

    std::string_view name;
    Setter set;          // a property with a value...
    Checker check;       // ...which can be checked before any object exists...
    Getter get;          // ...and read back; none for one only the form designer uses
    ObjectGetter object; // a property that is an object with properties of its own (Font)...
    const PublishedClass* objectClass = nullptr; // ...of this class
};

struct PublishedClass {
    std::string_view name;
    const PublishedClass* base; // the parent class's, or null
    std::vector<PublishedProperty> properties;

    // Looks the property up in this class and then in its bases.
    [[nodiscard]] const PublishedProperty* Find(std::string_view propertyName) const;

    // The property that a description's property name starts with: Font for Font.Name. A
    // dotted name must go on into an object, a plain one must name a value. Throws Exception
    // otherwise, or when there is no such property, naming those there are.
    [[nodiscard]] const PublishedProperty& PropertyNamedBy(std::string_view propertyName) const;
};

} // namespace components
