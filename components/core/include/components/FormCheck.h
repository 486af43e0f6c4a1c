// Checks a form description against the component classes before any form is built, as the
// build does before it embeds one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace components {

namespace formdata {
struct Object;
}

// A fault in a form description, on the line of the text form that holds it.
struct DescriptionFault {
    int line = 0;
    std::string message;
};

// Finds everything in `form` that the loader would reject without knowing the form's own
// class: a class name that does not go with `resourceName`, unknown component classes and
// properties, values of the wrong kind, unknown names of enumerators and colours, and
// components inside components. The form class's fields and handlers are the program's own;
// the loader checks the description against them when the form is created.
std::vector<DescriptionFault> CheckFormDescription(const formdata::Object& form,
                                                   std::string_view resourceName);

} // namespace components
