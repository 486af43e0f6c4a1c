// The form descriptions built into the program, found by name.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace components {

// Adds a form description to the program's table at start-up; the build generates one
// static registration per form.
struct FormResourceRegistration {
    FormResourceRegistration(const char* name, std::span<const std::byte> bytes);
};

// The registered description of that name, if there is one.
std::optional<std::span<const std::byte>> FindRegisteredFormResource(std::string_view name);

} // namespace components
