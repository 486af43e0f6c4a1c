// The number table file: text-mode file streams and the row writer and number reader on top.
#pragma once

#include "numbertable/TextInputBuffer.h"
#include "numbertable/TextOutputBuffer.h"

#include <cstdint>
#include <filesystem>
#include <istream>
#include <ostream>
#include <system_error>

namespace numbertable {

// Rows 1..RowCount make up a table: "n n*n n*n*n" each.
inline constexpr std::int32_t RowCount = 17;

// A file written in text mode: each '\n' inserted is stored as CR LF. The text goes to a new
// file beside the named one, which a successful close() puts in the named file's place in one
// step; if the stream is destroyed without that, or any write fails, the new file is removed
// and the named file stays as it was. Where no new file can take its place with all that the
// named file is (see files::FileSaver), the named file itself is truncated and written. If it
// cannot be opened the stream is failed from the start, nothing is ever written and close()
// fails.
class OutputFile : public std::ostream {
public:
    explicit OutputFile(const std::filesystem::path& name);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool is_open() const;
    // Flushes, closes and puts the file in place; a failed flush, close or replace sets failbit.
    void close();
    // The first operating-system error of open, write or close (empty if none), so that the
    // caller can say why saving failed. Its message() is the system's phrase, in the user's
    // language, without a closing full stop.
    std::error_code error() const;
    // What a save that failed left under the name: the old file, part of the new text (it was
    // written in place), or all of it, perhaps not yet on the disk.
    files::SaveLeft left() const;
    // A file that the save made beside the named one and could not remove, perhaps after a
    // save that succeeded (error() then says why); empty if none.
    const std::filesystem::path& strayFile() const;

private:
    detail::TextOutputBuffer buffer_;
};

// A file read in text mode: every CR byte is dropped wherever it stands and the first Ctrl-Z
// byte ends the input. The file must exist; otherwise the stream starts failed. A regular file
// is read up to the size it had when it was opened (one that says it has none, as the files
// of /proc do, up to files::FileReader::ZeroSizeReadLimit); a device that has nothing to give ends
// the input. A read that the system fails turns the extraction's stream bad (badbit), with
// the reason in error().
class InputFile : public std::istream {
public:
    explicit InputFile(const std::filesystem::path& name);
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool is_open() const;
    void close();
    // The first operating-system error of open, read or close (empty if none), worded as
    // OutputFile's.
    std::error_code error() const;

private:
    detail::TextInputBuffer buffer_;
};

// Writes "n n*n n*n*n\n" and flushes, so that the complete row reaches the file in one write.
// The numbers are formatted here in plain decimal, whatever the stream's flags and locale say.
// The products are taken in 64-bit arithmetic: exact while |n| <= 2097151, wrapped beyond.
void writeRow(std::ostream& out, std::int32_t n);

// Extracts one decimal 32-bit integer: skips space, tab, LF, CR, VT and FF, then reads an
// optional sign directly followed by digits, and stops before the first character that cannot
// continue the number. Always decimal and always skipping whitespace, whatever the stream's
// flags or locale, so that a caller's std::hex or std::noskipws cannot change a file's meaning.
// On failure (no number, a sign without digits, outside the int32 range) the stream is failed
// and target keeps its value; a stream that is not good() changes nothing. A read error of the
// stream buffer (an exception) sets badbit and also leaves target as it was.
void readNumber(std::istream& in, std::int32_t& target);

} // namespace numbertable
