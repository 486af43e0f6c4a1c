// A stream buffer that reads a file in text mode: CR bytes vanish and Ctrl-Z ends the input.
#pragma once

#include "files/FileReader.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <streambuf>
#include <system_error>

namespace numbertable::detail {

// Reads the binary file in blocks and keeps only the text: every CR byte (0x0D) is dropped
// wherever it stands, and the first Ctrl-Z byte (0x1A) ends the input for good. A read that
// the system fails throws std::ios_base::failure, which a stream's extraction turns into
// badbit.
class TextInputBuffer : public std::streambuf {
public:
    TextInputBuffer() = default;
    TextInputBuffer(const TextInputBuffer&) = delete;
    TextInputBuffer& operator=(const TextInputBuffer&) = delete;
    ~TextInputBuffer() override = default;

    bool open(const std::filesystem::path& name);
    bool isOpen() const { return file_.isOpen(); }
    bool close();
    std::error_code error() const { return file_.error(); }

protected:
    int_type underflow() override;

private:
    static constexpr std::size_t Capacity = 4096;
    // Filled by each read before it is used: no need to clear it first.
    std::array<char, Capacity> buffer_; // NOLINT(cppcoreguidelines-pro-type-member-init)
    files::FileReader file_;
    bool ended_ = false;
};

} // namespace numbertable::detail
