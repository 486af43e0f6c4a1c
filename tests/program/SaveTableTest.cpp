// What Save writes to the chosen file, whatever the file held before.
#include "ProgramFixture.h"
#include "TableText.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace filedemo::test {
namespace {

struct SaveCase {
    const char* name;
    std::optional<std::string> before; // the file's bytes before Save; nullopt: no file yet
    int saves = 1;                     // Save clicked this many times in a row
};

void PrintTo(const SaveCase& c, std::ostream* out) {
    *out << c.name;
}

std::vector<SaveCase> SaveCases() {
    return {
        {"NewFile", std::nullopt},
        {"LongerFileIsTruncated", std::string(1000, 'x')},
        {"ShorterFile", "old\r\n"},
        {"EmptyFile", ""},
        {"SameTable", std::string(TableBytes)},
        {"SavingTwiceIsSavingOnce", std::nullopt, 2},
    };
}

class SaveTableFiles : public ProgramTest, public ::testing::WithParamInterface<SaveCase> {};
using SaveTable = ProgramTest;

TEST_P(SaveTableFiles, WritesExactlyTheTable) {
    const SaveCase& c = GetParam();
    const auto name = dir_.path() / "table.txt";
    if (c.before) {
        WriteBytes(name, *c.before);
    }
    components::null::Type(*Form1->Memo1, "my note");

    for (int i = 0; i < c.saves; ++i) {
        SaveTo(name);
    }

    EXPECT_EQ(ReadBytes(name), TableBytes);
    EXPECT_EQ(Listing(dir_.path()), std::vector<std::string>{"table.txt"});
    EXPECT_EQ(MemoLines(), std::vector<std::string>{"my note"});
    EXPECT_EQ(ErrorMessages(), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveTableFiles, ::testing::ValuesIn(SaveCases()), CaseName());

// Save writes the table from scratch: what Open read before does not change it.
TEST_F(SaveTable, DoesNotDependOnTheValuesOpenRead) {
    SetLastRead({4, 15, 70});
    SaveTo(dir_.path() / "table.txt");
    EXPECT_EQ(ReadBytes(dir_.path() / "table.txt"), TableBytes);
    EXPECT_EQ(LastRead(), (ReadValues{4, 15, 70}));
}

} // namespace
} // namespace filedemo::test
