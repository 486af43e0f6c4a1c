// Published-member look-up by name.
#include "components/PublishedFormClass.h"

#include <algorithm>

namespace components {

// Returns null if nothing matches. Fields and methods are searched together, so callers must check
// the kind found.
const PublishedMember* PublishedFormClass::Find(std::string_view memberName) const {
    auto found = std::ranges::find(members, memberName, &PublishedMember::Name);
    return found != members.end() ? &*found : nullptr;
}

} // namespace components
