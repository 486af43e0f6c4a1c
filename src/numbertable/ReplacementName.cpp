// replacementName: the name of the new file that a save writes before it takes the old one's
// place.
#include "numbertable/OsFile.h"

#include <array>
#include <charconv>
#include <chrono>
#include <string>

namespace numbertable::detail {

std::filesystem::path replacementName(const std::filesystem::path& target) {
    // Names only need to differ: the file is created only if the name is new, and a name that
    // another save took is followed by the next one.
    static std::uint32_t counter = 0;
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    const std::uint32_t number = static_cast<std::uint32_t>(ticks) ^ (++counter * 0x9E3779B9U);

    std::array<char, 8> digits{};
    char* const end = std::to_chars(digits.data(), digits.data() + digits.size(), number, 16).ptr;
    std::filesystem::path name = target.parent_path();
    name /= ".";
    name += target.filename();
    std::string suffix = ".";
    suffix.append(digits.data(), end);
    suffix += ".tmp";
    name += suffix;
    return name;
}

} // namespace numbertable::detail
