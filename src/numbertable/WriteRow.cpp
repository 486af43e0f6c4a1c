// writeRow: formats one table row and flushes it as a whole.
#include "numbertable/NumberTable.h"

#include <array>
#include <charconv>
#include <cstdint>

namespace numbertable {

void writeRow(std::ostream& out, std::int32_t n) {
    // Unsigned arithmetic wraps instead of overflowing for huge n; small n are exact.
    const auto wide = static_cast<std::uint64_t>(std::int64_t{n});
    const auto square = static_cast<std::int64_t>(wide * wide);
    const auto cube = static_cast<std::int64_t>(wide * wide * wide);

    // Room for "-2147483648 " and two "-9223372036854775808 "; the last separator is the '\n'.
    std::array<char, 64> row{};
    char* next = row.data();
    // Each number stops one short of the end, so its separator always fits.
    const auto append = [&row, &next](std::int64_t value, char separator) {
        next = std::to_chars(next, row.data() + row.size() - 1, value).ptr;
        *next++ = separator;
    };
    append(n, ' ');
    append(square, ' ');
    append(cube, '\n');

    out.write(row.data(), next - row.data());
    out.flush();
}

} // namespace numbertable
