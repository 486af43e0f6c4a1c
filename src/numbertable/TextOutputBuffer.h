// A stream buffer that writes a file in text mode: each '\n' is stored as CR LF.
#pragma once

#include "files/FileSaver.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <streambuf>
#include <system_error>

namespace numbertable::detail {

// Collects the characters inserted until a flush (or a full buffer) and hands them to the file in
// one write, so that a flushed row arrives complete. After a failed write nothing more is written.
// The file's new contents take the place of the old ones only when close() succeeds (see
// files::FileSaver); destroyed without that, the buffer leaves the old file as it was.
class TextOutputBuffer : public std::streambuf {
public:
    TextOutputBuffer();
    TextOutputBuffer(const TextOutputBuffer&) = delete;
    TextOutputBuffer& operator=(const TextOutputBuffer&) = delete;
    ~TextOutputBuffer() override = default;

    bool open(const std::filesystem::path& name);
    bool isOpen() const { return file_.isOpen(); }
    // Flushes, closes and puts the new contents in place; false if this or any earlier write
    // failed, and then the old file stays as it was.
    bool close();
    std::error_code error() const { return file_.error(); }
    // What a save that did not succeed left, and a file it could not remove (see files::FileSaver).
    files::SaveLeft left() const { return file_.left(); }
    const std::filesystem::path& strayFile() const { return file_.strayFile(); }

protected:
    int_type overflow(int_type ch) override;
    int sync() override;

private:
    bool flushPending();
    void resetPutArea();

    static constexpr std::size_t Capacity = 1024;
    // The put area is the first half; flushing widens each LF to CR LF in place, into the rest.
    std::array<char, 2 * Capacity> buffer_{};
    files::FileSaver file_;
    bool failed_ = false;
};

} // namespace numbertable::detail
