// Test stand-in for the component layer's form resource registry hook.
#pragma once

#include <cstddef>
#include <span>

namespace components {

struct FormResourceRegistration {
    FormResourceRegistration(const char* name, std::span<const std::byte> bytes);
};

} // namespace components
