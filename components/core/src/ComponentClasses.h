// The component classes that a form description may create inside a form, by name.
#pragma once

#include "components/PublishedClass.h"

class TComponent;
class TForm;

namespace components {

namespace formdata {
struct Object;
}

struct CreatableClass {
    const PublishedClass& published;
    TComponent* (*create)(TForm& owner);
};

// The class of the component that `description` describes inside a form. Throws Exception
// for a class that the layer does not have, naming those it has, and for a component that
// holds components of its own, which only a form may do.
const CreatableClass& ComponentClassOf(const formdata::Object& description);

} // namespace components
