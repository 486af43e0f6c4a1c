// Renders a binary form description as a C++ source file that registers it at start-up.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace formconv {

// True for names that can be embedded as they are: letters, digits and '_'.
bool IsResourceName(std::string_view name);

// The source defines the bytes and one components::FormResourceRegistration under
// `resourceName`; `sourceName` (the input file name) goes into the header comment only.
std::string GenerateCppSource(std::span<const std::byte> binary, std::string_view resourceName,
                              std::string_view sourceName);

} // namespace formconv
