// Reads a form's description and builds the form from it.
#pragma once

#include <string>
#include <string_view>

class TForm;

namespace components {
struct PublishedFormClass;

// Finds the form description named after the form's class (TForm1 → "TFORM1"), creates the
// components it lists, stores them into the form's published fields, binds their events to
// the form's handlers and sets their properties. Throws Exception when the description is
// missing, malformed or names something the form class does not have.
void LoadForm(TForm& form, const PublishedFormClass& formClass);

// The name a form class's description is found by: the class name in capitals.
std::string FormResourceName(std::string_view formClassName);

} // namespace components
