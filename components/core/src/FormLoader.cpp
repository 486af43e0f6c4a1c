// LoadForm: builds a form from its binary form description.
#include "components/FormLoader.h"

#include "ComponentClasses.h"
#include "Quoted.h"
#include "components/Exception.h"
#include "components/PublishedClass.h"
#include "components/PublishedFormClass.h"
#include "components/TControl.h"
#include "components/TForm.h"
#include "components/backend/Backend.h"
#include "formdata/FormData.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace components {

namespace {

// Sets one property, following dotted names (Font.Name) into the objects they name.
void SetProperty(TPersistent& object, std::string_view name, const formdata::Value& value,
                 const LoadContext& context) {
    // PropertyNamedBy matches only the part before the first dot. It throws for an unknown name,
    // or when the dot does not suit the property, so the accessor called below is present.
    const PublishedProperty& property = object.Class().PropertyNamedBy(name);
    const auto dot = name.find('.');
    if (dot != std::string_view::npos) {
        // Each call strips one segment: "Font.Name" finds Font on this object's class, then sets
        // "Name" on the object that Font refers to.
        SetProperty(property.object(object), name.substr(dot + 1), value, context);
    } else {
        property.set(object, value, context);
    }
}

// Applies the values in the order of the description. The first one that fails throws, and those
// set before it stay set.
void SetProperties(TPersistent& object, const formdata::Object& description,
                   const LoadContext& context) {
    for (const formdata::Property& property : description.properties) {
        SetProperty(object, property.name, property.value, context);
    }
}

// Creates, names, parents and stores the component in its form field before any property is set.
// Event values among the properties are looked up in the form's class, not in the component's.
void LoadChild(const formdata::Object& description, const LoadContext& context) {
    TComponent* component = ComponentClassOf(description).create(context.form);
    component->SetName(description.name);
    // Components that are not controls have no parent to set, so they skip this step.
    if (auto* control = dynamic_cast<TControl*>(component)) {
        control->SetParent(&context.form);
    }
    // Fields and methods share one list, so a method with the child's name must be turned down as
    // well as a missing entry.
    const PublishedMember* field = context.formClass.Find(description.name);
    if (field == nullptr || !field->IsField()) {
        throw Exception(UnicodeString(context.formClass.name) + " has no published field " +
                        Quoted(description.name) + ".");
    }
    // Store reports by its result whether the field accepts this component, and a refusal ends the
    // load.
    if (!field->Store(context.form, *component)) {
        throw Exception(UnicodeString("The field ") + Quoted(description.name) + " of " +
                        UnicodeString(context.formClass.name) + " cannot hold a " +
                        UnicodeString(description.className) + ".");
    }
    SetProperties(*component, description, context);
}

} // namespace

// Upper-cases the class name for the look-up, so "TMainForm" becomes "TMAINFORM". The lambda takes
// unsigned char because std::toupper is undefined for negative char values.
std::string FormResourceName(std::string_view formClassName) {
    std::string name(formClassName);
    std::ranges::transform(name, name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return name;
}

// Finds, decodes and checks the description before touching the form, so a missing, damaged or
// mismatched one leaves the form as it was. A failure after that point can leave it partly loaded.
void LoadForm(TForm& form, const PublishedFormClass& formClass) {
    const std::string resourceName = FormResourceName(formClass.name);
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
    // Compares the exact spelling, which the upper-cased resource name cannot tell apart.
    if (description.className != formClass.name) {
        throw Exception(UnicodeString("The form description ") + Quoted(resourceName) +
                        " describes " + UnicodeString(description.className) + ", not " +
                        UnicodeString(formClass.name) + ".");
    }
    const LoadContext context{form, formClass};
    form.SetName(description.name);
    // The form's own properties are set before any child is created.
    SetProperties(form, description, context);
    for (const formdata::Object& child : description.children) {
        LoadChild(child, context);
    }
    // Comes last, when every child exists and has its properties; an exception above skips it.
    form.Loaded();
}

} // namespace components
