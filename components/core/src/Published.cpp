// Published-member look-up by name.
#include "components/Published.h"

#include <algorithm>

namespace components {

// The result points at the element inside `members`, the first if names repeat, or is null.
const PublishedMember* FormClass::Find(std::string_view memberName) const {
    auto found = std::ranges::find(members, memberName, &PublishedMember::Name);
    return found != members.end() ? &*found : nullptr;
}

} // namespace components
