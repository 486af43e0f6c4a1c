// Parses the text form of a form description into an Object tree.
#pragma once

#include "formdata/FormData.h"

#include <string_view>

namespace formconv {

// Throws components::formdata::FormatError with "fileName:line: message" on any syntax error.
components::formdata::Object ParseText(std::string_view text, std::string_view fileName);

} // namespace formconv
