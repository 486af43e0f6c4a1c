// Property look-up by name, through the base classes.
#include "components/ClassInfo.h"

#include <algorithm>

namespace components {

const PropertyInfo* ClassInfo::Find(std::string_view propertyName) const {
    for (const ClassInfo* info = this; info != nullptr; info = info->base) {
        auto found = std::ranges::find(info->properties, propertyName, &PropertyInfo::name);
        if (found != info->properties.end()) {
            return &*found;
        }
    }
    return nullptr;
}

} // namespace components
