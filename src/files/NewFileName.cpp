// newFileName: a counter mixed with the clock, in eight hexadecimal digits.
#include "files/NewFileName.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace files {

std::filesystem::path newFileName(const std::filesystem::path& folder) {
    // Names only need to differ, from one save to the next and from other programs' saves.
    static std::uint32_t counter = 0;
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    const std::uint32_t number = static_cast<std::uint32_t>(ticks) ^ (++counter * 0x9E3779B9U);

    constexpr std::string_view Digits = "0123456789abcdef";
    std::string name = ".~";
    for (int shift = 28; shift >= 0; shift -= 4) {
        name += Digits[(number >> static_cast<unsigned>(shift)) & 0xFU];
    }
    return folder / name;
}

} // namespace files
