// The exact bytes of a complete written table, spelled out by hand.
#pragma once

#include <string_view>

namespace numbertable::test {

// Expected table for byte-for-byte comparison: row n holds n, its square and its cube, parted by
// single spaces and ended by CR LF, for n from 1 to 17. The adjacent literals join into one
// string, so the last row ends in CR LF too.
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
// Rows 1 and 2 take 7 bytes each, row 3 takes 8, row 4 takes 9, rows 5 to 9 take 10 each and rows
// 10 to 17 take 13 each: 14 + 8 + 9 + 50 + 104 = 185.
static_assert(TableBytes.size() == 185);

} // namespace numbertable::test
