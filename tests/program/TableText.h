// The number table as file bytes and as the memo sentences Open makes of it.
#pragma once

#include "numbertable/TableBytes.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace filedemo::test {

using numbertable::test::TableBytes; // the 185 bytes Save writes, spelled out by hand

// The number of sentences one Open adds.
inline constexpr std::size_t LinesPerOpen = 17;

// "n n*n n*n*n" rows first..last, each ended by endOfLine.
inline std::string RowBytes(std::int64_t first, std::int64_t last,
                            std::string_view endOfLine = "\r\n") {
    std::string bytes;
    for (std::int64_t n = first; n <= last; ++n) {
        bytes += std::to_string(n) + ' ' + std::to_string(n * n) + ' ' + std::to_string(n * n * n);
        bytes += endOfLine;
    }
    return bytes;
}

// "4 squared is 16.  4 cubed is 64."
inline std::string Sentence(std::int64_t number, std::int64_t square, std::int64_t cube) {
    const std::string n = std::to_string(number);
    return n + " squared is " + std::to_string(square) + ".  " + n + " cubed is " +
           std::to_string(cube) + ".";
}

// The sentences of rows first..last of a correct table.
inline std::vector<std::string> Rows(std::int64_t first, std::int64_t last) {
    std::vector<std::string> lines;
    for (std::int64_t n = first; n <= last; ++n) {
        lines.push_back(Sentence(n, n * n, n * n * n));
    }
    return lines;
}

// The parts one after the other, then the last line repeated up to the 17 of one Open: once
// the input is used up, every pass shows the values it left.
inline std::vector<std::string> OneOpen(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> lines;
    for (const auto& part : parts) {
        lines.insert(lines.end(), part.begin(), part.end());
    }
    while (!lines.empty() && lines.size() < LinesPerOpen) {
        lines.push_back(lines.back());
    }
    return lines;
}

} // namespace filedemo::test
