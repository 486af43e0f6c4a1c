// LoadForm: builds a form from its binary form description.
#include "components/FormLoader.h"

#include "Quoted.h"
#include "components/ClassInfo.h"
#include "components/Exception.h"
#include "components/FileDialogs.h"
#include "components/Published.h"
#include "components/TButton.h"
#include "components/TForm.h"
#include "components/TMemo.h"
#include "components/backend/Backend.h"
#include "formdata/FormData.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>

namespace components {

namespace {

// The component classes a form description may create, by name.
TComponent* CreateComponent(std::string_view className, TForm& owner) {
    using Factory = std::function<TComponent*(TForm&)>;
    static const std::pair<std::string_view, Factory> factories[] = {
        {"TButton", [](TForm& form) { return new TButton(&form); }},
        {"TMemo", [](TForm& form) { return new TMemo(&form); }},
        {"TOpenDialog", [](TForm& form) { return new TOpenDialog(&form); }},
        {"TSaveDialog", [](TForm& form) { return new TSaveDialog(&form); }},
    };
    for (const auto& [name, factory] : factories) {
        if (name == className) {
            return factory(owner);
        }
    }
    throw Exception(UnicodeString("The form description names the unknown class ") +
                    Quoted(className) + ".");
}

// Sets one property, following dotted names (Font.Name) into the objects they name.
void SetProperty(TPersistent& object, std::string_view name, const formdata::Value& value,
                 const LoadContext& context) {
    const auto dot = name.find('.');
    const std::string_view head = name.substr(0, dot);
    const PropertyInfo* property = object.Class().Find(head);
    if (property == nullptr) {
        throw Exception(UnicodeString(object.Class().name) + " has no property " + Quoted(head) +
                        ".");
    }
    if (dot != std::string_view::npos) {
        if (!property->object) {
            throw Exception(UnicodeString("The property ") + Quoted(head) + " of " +
                            UnicodeString(object.Class().name) + " has no properties of its own.");
        }
        SetProperty(property->object(object), name.substr(dot + 1), value, context);
    } else if (property->set) {
        property->set(object, value, context);
    } else {
        throw Exception(UnicodeString("The property ") + Quoted(head) + " of " +
                        UnicodeString(object.Class().name) + " needs a dotted name.");
    }
}

void SetProperties(TPersistent& object, const formdata::Object& description,
                   const LoadContext& context) {
    for (const formdata::Property& property : description.properties) {
        SetProperty(object, property.name, property.value, context);
    }
}

void LoadChild(const formdata::Object& description, const LoadContext& context) {
    if (!description.children.empty()) {
        throw Exception(UnicodeString("The component ") + Quoted(description.name) +
                        " holds components of its own, which only a form may do.");
    }
    TComponent* component = CreateComponent(description.className, context.form);
    component->SetName(description.name);
    if (auto* control = dynamic_cast<TControl*>(component)) {
        control->SetParent(&context.form);
    }
    const PublishedMember* field = context.formClass.Find(description.name);
    if (field == nullptr || !field->IsField()) {
        throw Exception(UnicodeString(context.formClass.name) + " has no published field " +
                        Quoted(description.name) + ".");
    }
    if (!field->Store(context.form, *component)) {
        throw Exception(UnicodeString("The field ") + Quoted(description.name) + " of " +
                        UnicodeString(context.formClass.name) + " cannot hold a " +
                        UnicodeString(description.className) + ".");
    }
    SetProperties(*component, description, context);
}

std::string ResourceName(std::string_view className) {
    std::string name(className);
    std::ranges::transform(name, name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return name;
}

} // namespace

void LoadForm(TForm& form, const FormClass& formClass) {
    const std::string resourceName = ResourceName(formClass.name);
    const auto bytes = backend::FindFormResource(resourceName);
    if (!bytes) {
        throw Exception(UnicodeString("The form description ") + Quoted(resourceName) +
                        " is missing from the program.");
    }
    formdata::Object description;
    try {
        description = formdata::ReadBinary(*bytes);
    } catch (const formdata::FormatError& error) {
        throw Exception(UnicodeString("The form description ") + Quoted(resourceName) +
                        " is damaged: " + UnicodeString(error.what()));
    }
    if (description.className != formClass.name) {
        throw Exception(UnicodeString("The form description ") + Quoted(resourceName) +
                        " describes " + UnicodeString(description.className) + ", not " +
                        UnicodeString(formClass.name) + ".");
    }
    const LoadContext context{form, formClass};
    form.SetName(description.name);
    SetProperties(form, description, context);
    for (const formdata::Object& child : description.children) {
        LoadChild(child, context);
    }
    form.Loaded();
}

} // namespace components
