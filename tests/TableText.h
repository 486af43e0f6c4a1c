// The number table as the tests expect it: the bytes Save writes, written out by hand, and the
// sentences Open adds for rows. Every test takes the expected table and sentences from here.
#pragma once

#include "ExpectedTexts.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace filedemo::test {

// The rows of a table, and so the sentences of one Open.
inline constexpr std::size_t RowsPerTable = 17;

// The 185 bytes of a complete table.
inline constexpr std::string_view TableBytes = "1 1 1\r\n"
                                               "2 4 8\r\n"
                                               "3 9 27\r\n"
                                               "4 16 64\r\n"
                                               "5 25 125\r\n"
                                               "6 36 216\r\n"
                                               "7 49 343\r\n"
                                               "8 64 512\r\n"
                                               "9 81 729\r\n"
                                               "10 100 1000\r\n"
                                               "11 121 1331\r\n"
                                               "12 144 1728\r\n"
                                               "13 169 2197\r\n"
                                               "14 196 2744\r\n"
                                               "15 225 3375\r\n"
                                               "16 256 4096\r\n"
                                               "17 289 4913\r\n";
static_assert(TableBytes.size() == 185);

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

// The sentence that Open adds for the values read.
inline std::string Sentence(std::int64_t number, std::int64_t square, std::int64_t cube) {
    return Filled(expected::Sentence, {{"number", std::to_string(number)},
                                       {"square", std::to_string(square)},
                                       {"cube", std::to_string(cube)}});
}

// The sentences of rows first..last of a correct table.
inline std::vector<std::string> Rows(std::int64_t first, std::int64_t last) {
    std::vector<std::string> lines;
    for (std::int64_t n = first; n <= last; ++n) {
        lines.push_back(Sentence(n, n * n, n * n * n));
    }
    return lines;
}

// The sentences that one Open of a complete table adds.
inline std::vector<std::string> TableSentences() {
    return Rows(1, static_cast<std::int64_t>(RowsPerTable));
}

// The parts one after the other, then the last line repeated up to the sentences of one Open:
// once the input is used up, every pass shows the values it left.
inline std::vector<std::string> OneOpen(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> lines;
    for (const auto& part : parts) {
        lines.insert(lines.end(), part.begin(), part.end());
    }
    while (!lines.empty() && lines.size() < RowsPerTable) {
        lines.push_back(lines.back());
    }
    return lines;
}

} // namespace filedemo::test
