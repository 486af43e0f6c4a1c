// Builds byte sequences for binary form description tests from readable pieces.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace formdata_test {

// One piece of a byte sequence: a number is one byte, a string is its characters, a byte
// vector is itself. Implicit on purpose, so that tables of pieces stay readable.
class Piece {
public:
    Piece(int byte) : bytes_{static_cast<std::byte>(byte)} {}
    Piece(std::string_view text) {
        for (const char c : text) {
            bytes_.push_back(static_cast<std::byte>(c));
        }
    }
    Piece(const char* text) : Piece(std::string_view(text)) {}
    Piece(const std::string& text) : Piece(std::string_view(text)) {}
    Piece(std::vector<std::byte> bytes) : bytes_(std::move(bytes)) {}

    const std::vector<std::byte>& bytes() const { return bytes_; }

private:
    std::vector<std::byte> bytes_;
};

// Bytes({'T', "PF0", 2, "TF"}) == the bytes T P F 0 0x02 T F.
inline std::vector<std::byte> Bytes(std::initializer_list<Piece> pieces) {
    std::vector<std::byte> out;
    for (const Piece& piece : pieces) {
        out.insert(out.end(), piece.bytes().begin(), piece.bytes().end());
    }
    return out;
}

} // namespace formdata_test
