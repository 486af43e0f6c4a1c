// Quoted: a name in double quotes, as the components' error messages show names.
#pragma once

#include "components/UnicodeString.h"

#include <string_view>

namespace components {

inline UnicodeString Quoted(std::string_view text) {
    return UnicodeString("\"") + UnicodeString(text) + UnicodeString("\"");
}

} // namespace components
