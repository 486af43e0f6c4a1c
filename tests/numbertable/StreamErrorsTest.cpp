// What the streams make of the file layer's failures: a write that fails turns the stream bad
// and fails the close with the system's reason, and says whether the file was left changed; a
// read error part-way is no end of the text but a bad stream.
#include "NumberTableTest.h"
#include "TableText.h"
#include "files/InjectedFaults.h"
#include "numbertable/NumberTable.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include "files/WindowsError.h"

#include <windows.h>
#endif

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace numbertable::test {
namespace {

using filedemo::test::TableBytes;
using files::test::Fault;
using files::test::InjectedFaults;

class StreamErrors : public ::testing::Test {
protected:
    TempDir dir_;
    std::filesystem::path name_ = dir_.path() / "table.txt";
};

// The layer reports the system's own errors: errno's, or Windows' in its own category.
#ifdef _WIN32
const std::error_code IoError(ERROR_IO_DEVICE, files::windowsCategory());
#else
const std::error_code IoError(EIO, std::system_category());
#endif

// Full disk inside row 5: over a file that a new one replaces, the old file stays; over a file
// with a second name, written in place, the file now holds the rows before the failure.
TEST_F(StreamErrors, WriteThatFailsTurnsTheStreamBadAndSaysWhatBecameOfTheFile) {
    constexpr std::size_t RowsOneToFour = 31;
    const std::string oldContent = "old content\r\n";
    for (const bool secondName : {false, true}) {
        SCOPED_TRACE(secondName ? "written in place" : "replaced");
        const TempDir dir;
        const auto name = dir.path() / "table.txt";
        writeBytes(name, oldContent);
        if (secondName) {
            std::filesystem::create_hard_link(name, dir.path() / "second.txt");
        }
        const auto faults = InjectedFaults::Writes({RowsOneToFour, IoError});
        OutputFile out(name);
        ASSERT_TRUE(out.is_open());
        for (std::int32_t n = 1; n <= RowCount; ++n) {
            writeRow(out, n);
        }
        EXPECT_TRUE(out.bad());
        out.close();
        EXPECT_TRUE(out.fail());
        EXPECT_EQ(out.error(), IoError);
        EXPECT_EQ(out.left(), secondName ? files::SaveLeft::PartOfNew : files::SaveLeft::Unchanged);
        EXPECT_EQ(readBytes(name), secondName ? TableBytes.substr(0, RowsOneToFour) : oldContent);
    }
}

// A read error part-way: the stream goes bad and says why, and the numbers read before it stay
// read.
TEST_F(StreamErrors, ReadErrorPartWayTurnsTheStreamBad) {
    writeBytes(name_, TableBytes);
    constexpr std::size_t RowsOneToFive = 41;
    const auto faults = InjectedFaults::Reads({RowsOneToFive, IoError});
    InputFile in(name_);
    ASSERT_TRUE(in.is_open());

    std::vector<std::int32_t> values;
    std::int32_t value = Sentinel;
    for (readNumber(in, value); !in.fail(); readNumber(in, value)) {
        values.push_back(value);
    }
    EXPECT_EQ(values,
              (std::vector<std::int32_t>{1, 1, 1, 2, 4, 8, 3, 9, 27, 4, 16, 64, 5, 25, 125}));
    EXPECT_TRUE(in.bad());
    EXPECT_EQ(value, 125) << "the failed read changed its target";
    EXPECT_EQ(in.error(), IoError);
    EXPECT_EQ(faults.FaultsMet(), 1U) << "read on after the error";

    // Later reads do nothing.
    std::int32_t target = Sentinel;
    readNumber(in, target);
    EXPECT_EQ(target, Sentinel);
}

} // namespace
} // namespace numbertable::test
