// ClassInfo: a class's published properties, which the form description reader sets by name
// and which can be read back in the description's own notation.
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
struct FormClass;

// What a property setter may need besides the value: the form being read, to bind event
// handlers by name.
struct LoadContext {
    TForm& form;
    const FormClass& formClass;
};

struct PropertyInfo {
    using Setter = std::function<void(TPersistent& object, const formdata::Value& value,
                                      const LoadContext& context)>;
    // The value as the text form description writes it: 394, 'Save', clBtnFace, [a, b].
    using Getter = std::function<std::string(const TPersistent& object)>;
    using ObjectGetter = std::function<TPersistent&(TPersistent& object)>;

    std::string_view name;
    Setter set;          // a property with a value...
    Getter get;          // ...which reads back; none for one only the form designer uses
    ObjectGetter object; // a property that is an object with properties of its own (Font)
};

struct ClassInfo {
    std::string_view name;
    const ClassInfo* base; // the parent class's table, or null
    std::vector<PropertyInfo> properties;

    // Looks the property up in this class and then in its bases.
    [[nodiscard]] const PropertyInfo* Find(std::string_view propertyName) const;
};

} // namespace components
