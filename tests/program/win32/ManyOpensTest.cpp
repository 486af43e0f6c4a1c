// A soak of real Opens: 200 times the Open button, the open dialog and the Open command on
// one running filedemo.exe, and every line still in the memo. `make soak` runs it.
#include "Driver.h"
#include "MemoText.h"
#include "TableText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace driver {
namespace {

TEST(ManyOpensTest, TwoHundredOpensKeepAllLines) {
    // 3,400 lines, about 110,000 characters.
    constexpr std::size_t Opens = 200;
    TempFolder folder;
    const auto table = folder.Path() / L"table.txt";
    WriteFileBytes(table, filedemo::test::TableBytes);
    FileDemo program;
    program.Open(table.wstring());
    for (std::size_t i = 1; i < Opens; ++i) {
        program.Open(L""); // the dialog starts with the file opened last
    }
    const std::vector<std::wstring> lines = Lines(TextOf(program.Memo()));
    ASSERT_EQ(lines.size(), Opens * RowsPerTable);
    const std::vector<std::wstring> sentences = TableSentences();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(lines[i], sentences[i % RowsPerTable]) << "line " << i;
    }
    EXPECT_EQ(program.Close(), 0U);
}

} // namespace
} // namespace driver
