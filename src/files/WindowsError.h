// Windows' system error codes (GetLastError) as std::error_code.
#pragma once

#include <system_error>

namespace files {

// The category of Windows' system error codes: message() is the system's own text for the
// code, in the user's language, as UTF-8 without the closing full stop; the codes compare
// equal to the portable conditions (std::errc) as the library maps them.
const std::error_category& windowsCategory() noexcept;

} // namespace files
