// Reads a form's description and builds the form from it.
#pragma once

class TForm;

namespace components {
struct FormClass;

// Finds the form description named after the form's class (TForm1 → "TFORM1"), creates the
// components it lists, stores them into the form's published fields, binds their events to
// the form's handlers and sets their properties. Throws Exception when the description is
// missing, malformed or names something the form class does not have.
void LoadForm(TForm& form, const FormClass& formClass);

} // namespace components
