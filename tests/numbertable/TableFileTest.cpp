// Writing a table through OutputFile: exact bytes, truncation, per-row flushing, Unicode names.
#include "NumberTableTest.h"
#include "TableText.h"
#include "numbertable/NumberTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace numbertable::test {
namespace {

using filedemo::test::TableBytes;

class TableFile : public ::testing::Test {
protected:
    static void writeTable(const std::filesystem::path& name) {
        OutputFile out(name);
        ASSERT_TRUE(out.is_open());
        for (std::int32_t n = 1; n <= RowCount; ++n) {
            writeRow(out, n);
        }
        out.close();
        EXPECT_FALSE(out.fail());
        EXPECT_FALSE(out.error());
    }

    TempDir dir_;
    std::filesystem::path name_ = dir_.path() / "table.txt";
};

TEST_F(TableFile, WritesExactBytes) {
    writeTable(name_);
    EXPECT_EQ(readBytes(name_), TableBytes);
}

TEST_F(TableFile, TruncatesLongerExistingFile) {
    writeBytes(name_, std::string(1000, 'x'));
    writeTable(name_);
    EXPECT_EQ(readBytes(name_), TableBytes);
}

// Each row reaches the new file beside the named one as it is written; readers of the named
// file see the old contents until the close puts the whole table in their place.
TEST_F(TableFile, EachRowReachesTheNewFileAndTheTableReplacesTheOldOneOnClose) {
    const std::string oldContent = "old content\r\n";
    writeBytes(name_, oldContent);
    OutputFile out(name_);
    ASSERT_TRUE(out.is_open());
    const auto newFile = newFileIn(dir_.path(), "table.txt");
    ASSERT_FALSE(newFile.empty()) << "no new file beside the old one";
    std::size_t rowEnd = 0;
    for (std::int32_t n = 1; n <= RowCount; ++n) {
        writeRow(out, n);
        rowEnd = TableBytes.find("\r\n", rowEnd) + 2;
        EXPECT_EQ(readBytes(newFile), TableBytes.substr(0, rowEnd)) << "after row " << n;
        EXPECT_EQ(readBytes(name_), oldContent) << "after row " << n;
    }
    out.close();
    EXPECT_FALSE(out.fail());
    EXPECT_EQ(readBytes(name_), TableBytes);
    EXPECT_EQ(namesIn(dir_.path()), std::vector<std::string>{"table.txt"});
}

TEST_F(TableFile, NonLatinNameWritesAndReadsBack) {
    const auto name = dir_.path() / std::filesystem::path(u8"\u6570\u5b57.txt");
    writeTable(name);

    // The name on disk is the UTF-8 (POSIX) or UTF-16 (Windows) spelling, not a narrowed or
    // escaped one.
    const auto entry = std::filesystem::directory_iterator(dir_.path())->path().filename();
#ifdef _WIN32
    EXPECT_EQ(entry.native(), L"\u6570\u5b57.txt");
#else
    EXPECT_EQ(entry.native(), "\xe6\x95\xb0\xe5\xad\x97.txt");
#endif
    EXPECT_EQ(readBytes(name), TableBytes);

    InputFile in(name);
    ASSERT_TRUE(in.is_open());
    for (std::int32_t n = 1; n <= RowCount; ++n) {
        std::int32_t values[3] = {};
        for (auto& value : values) {
            readNumber(in, value);
        }
        EXPECT_EQ(values[0], n);
        EXPECT_EQ(values[1], n * n);
        EXPECT_EQ(values[2], n * n * n);
    }
    EXPECT_FALSE(in.fail());
    in.close();
    EXPECT_FALSE(in.fail());
}

} // namespace
} // namespace numbertable::test
