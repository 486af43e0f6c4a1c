// Property and published-member look-up by name.
#include "components/ClassInfo.h"

#include "components/Published.h"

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

const PublishedMember* FormClass::Find(std::string_view memberName) const {
    auto found = std::ranges::find(members, memberName, &PublishedMember::Name);
    return found != members.end() ? &*found : nullptr;
}

} // namespace components
