// An open file of the system, as the file layer holds it.
#pragma once

#include <cstdint>

namespace files {

// A descriptor or a Windows HANDLE; both a failed open() and INVALID_HANDLE_VALUE are -1.
using Handle = std::intptr_t;
inline constexpr Handle NoHandle = -1;

} // namespace files
