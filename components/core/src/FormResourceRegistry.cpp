// The table of form descriptions that the build embeds as generated sources.
#include "components/FormResource.h"

#include <map>
#include <string>

namespace components {

namespace {
std::map<std::string, std::span<const std::byte>, std::less<>>& Table() {
    static std::map<std::string, std::span<const std::byte>, std::less<>> table;
    return table;
}
} // namespace

FormResourceRegistration::FormResourceRegistration(const char* name,
                                                   std::span<const std::byte> bytes) {
    Table().insert_or_assign(name, bytes);
}

std::optional<std::span<const std::byte>> FindRegisteredFormResource(std::string_view name) {
    auto found = Table().find(name);
    if (found == Table().end()) {
        return std::nullopt;
    }
    return found->second;
}

} // namespace components
