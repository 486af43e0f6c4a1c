// The form description's check against the component classes, through the loader's own
// look-ups and the properties' own reading of their values.
#include "components/FormCheck.h"

#include "ComponentClasses.h"
#include "components/Exception.h"
#include "components/FormLoader.h"
#include "components/PublishedClass.h"
#include "components/TForm.h"
#include "formdata/FormData.h"

namespace components {

namespace {

// Checks one property, following dotted names (Font.Name) into the classes of the objects
// they name.
void CheckProperty(const PublishedClass& published, std::string_view name,
                   const formdata::Value& value) {
    const PublishedProperty& property = published.PropertyNamedBy(name);
    const auto dot = name.find('.');
    // "Font.Name" on a form looks up the property with the whole name, then checks "Name" against
    // the class of the font object. Only the last part has its value checked.
    if (dot != std::string_view::npos) {
        CheckProperty(*property.objectClass, name.substr(dot + 1), value);
    } else {
        property.check(value);
    }
}

// Each property has its own try, so a bad one adds a fault with its own line and the rest are
// still checked.
void CheckProperties(const PublishedClass& published, const formdata::Object& description,
                     std::vector<DescriptionFault>& faults) {
    for (const formdata::Property& property : description.properties) {
        try {
            CheckProperty(published, property.name, property.value);
        } catch (const Exception& error) {
            faults.push_back({property.line, error.Message().ToUtf8()});
        }
    }
}

} // namespace

// Creates no component: it works on the class descriptions alone. Faults come in the order found,
// the form's own before those of its children, and the list is empty if there are none.
std::vector<DescriptionFault> CheckFormDescription(const formdata::Object& form,
                                                   std::string_view resourceName) {
    std::vector<DescriptionFault> faults;
    // A wrong name is only recorded, so the properties and children are checked all the same.
    if (FormResourceName(form.className) != resourceName) {
        faults.push_back(
            {form.line, "The form's class " + form.className + " does not go with the name \"" +
                            std::string(resourceName) +
                            "\": a form's description is named after its class, in capitals."});
    }
    CheckProperties(TForm::StaticClass(), form, faults);
    for (const formdata::Object& child : form.children) {
        try {
            // ComponentClassOf throws for an unknown class or a child with components of its own.
            // That child then gets one fault, at its own line, and its properties go unchecked, as
            // no class is known to check them against.
            CheckProperties(ComponentClassOf(child).published, child, faults);
        } catch (const Exception& error) {
            faults.push_back({child.line, error.Message().ToUtf8()});
        }
    }
    return faults;
}

} // namespace components
