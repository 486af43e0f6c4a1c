// The component classes that a form description may create inside a form, by name.
#include "ComponentClasses.h"

#include "Quoted.h"
#include "components/Exception.h"
#include "components/FileDialogs.h"
#include "components/TButton.h"
#include "components/TForm.h"
#include "components/TMemo.h"
#include "formdata/FormData.h"

namespace components {

namespace {

// The lambda captures nothing, so it converts to the plain function pointer that CreatableClass
// holds. C must have a constructor that takes its owner; the form passed there owns the new
// component and destroys it.
template <class C> CreatableClass Creatable() {
    return {C::StaticClass(), [](TForm& owner) -> TComponent* { return new C(&owner); }};
}

} // namespace

const CreatableClass& ComponentClassOf(const formdata::Object& description) {
    // Static because the caller gets a reference into this array, which must stay valid after the
    // return.
    static const CreatableClass classes[] = {Creatable<TButton>(), Creatable<TMemo>(),
                                             Creatable<TOpenDialog>(), Creatable<TSaveDialog>()};
    if (!description.children.empty()) {
        throw Exception(UnicodeString("The component ") + Quoted(description.name) +
                        " holds components of its own, which only a form may do.");
    }
    // Gathers the names passed over, so it is complete only once no class has matched: "TButton,
    // TMemo, TOpenDialog, TSaveDialog".
    UnicodeString known;
    for (const CreatableClass& creatable : classes) {
        if (creatable.published.name == description.className) {
            return creatable;
        }
        known +=
            UnicodeString(known.IsEmpty() ? "" : ", ") + UnicodeString(creatable.published.name);
    }
    throw Exception(UnicodeString("The form description names the unknown class ") +
                    Quoted(description.className) + " (the classes are " + known + ").");
}

} // namespace components
