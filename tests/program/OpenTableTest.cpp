// What Open adds to the memo for the bytes of the chosen file.
#include "ProgramFixture.h"
#include "TableText.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace filedemo::test {
namespace {

struct OpenCase {
    const char* name;
    std::optional<std::string> openedFirst; // a file opened before, to carry its values over
    std::string bytes;
    std::vector<std::string> lines; // the 17 lines this Open adds
};

void PrintTo(const OpenCase& c, std::ostream* out) {
    *out << c.name;
}

std::vector<OpenCase> OpenCases() {
    const std::string ctrlZ = "\x1a";
    return {
        {"SavedTable", std::nullopt, std::string(TableBytes), Rows(1, 17)},
        // The values are shown as read; nothing checks that they belong together.
        {"ValuesShownAsRead", std::nullopt, "4 15 70\r\n" + RowBytes(2, 17),
         OneOpen({{Sentence(4, 15, 70)}, Rows(2, 17)})},
        {"MoreThan17RowsReadsTheFirst51Numbers", std::nullopt, RowBytes(1, 20), Rows(1, 17)},
        {"Rows1To5Only", std::nullopt, RowBytes(1, 5), OneOpen({Rows(1, 5)})},
        // The cube of row 4 stays when row 5 ends early.
        {"EndsAfterSquareOfRow5", std::nullopt, RowBytes(1, 4) + "5 25",
         OneOpen({Rows(1, 4), {Sentence(5, 25, 64)}})},
        // A missing cube shifts every later number by one place.
        {"OutOfStep", std::nullopt, RowBytes(1, 4) + "5 25\r\n" + RowBytes(6, 7),
         OneOpen({Rows(1, 4), {Sentence(5, 25, 6), Sentence(36, 216, 7), Sentence(49, 343, 7)}})},
        {"EmptyFileShowsTheStartValues", std::nullopt, "", OneOpen({{Sentence(0, 0, 0)}})},
        {"EmptyFileAfterFullTableShowsRow17", std::string(TableBytes), "",
         OneOpen({{Sentence(17, 289, 4913)}})},
        {"NegativeValues", std::nullopt, "-2 4 -8\r\n", OneOpen({{Sentence(-2, 4, -8)}})},
        {"BareLfRows", std::nullopt, RowBytes(1, 17, "\n"), Rows(1, 17)},
        {"CtrlZEndsInput", std::nullopt, RowBytes(1, 3) + ctrlZ + RowBytes(4, 17),
         OneOpen({Rows(1, 3)})},
        {"LoneCrInsideNumberIsDropped", std::nullopt, "1\r2 14\r4 17\r28\r\n",
         OneOpen({{Sentence(12, 144, 1728)}})},
        // After the first failed read nothing more is read: the 8 stays unread.
        {"LetterStopsReading", std::nullopt, "1 1 1\r\n2 x 8\r\n",
         OneOpen({{Sentence(1, 1, 1), Sentence(2, 1, 1)}})},
    };
}

class OpenTableFiles : public ProgramTest, public ::testing::WithParamInterface<OpenCase> {};
using OpenTable = ProgramTest;

TEST_P(OpenTableFiles, AddsOneSentencePerPass) {
    const OpenCase& c = GetParam();
    if (c.openedFirst) {
        WriteBytes(dir_.path() / "first.txt", *c.openedFirst);
        OpenFrom(dir_.path() / "first.txt");
    }
    const std::vector<std::string> before = MemoLines();

    WriteBytes(dir_.path() / "table.txt", c.bytes);
    OpenFrom(dir_.path() / "table.txt");

    const std::vector<std::string> after = MemoLines();
    ASSERT_GE(after.size(), before.size());
    EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + std::ssize(before)), before);
    EXPECT_EQ(std::vector<std::string>(after.begin() + std::ssize(before), after.end()), c.lines);
    EXPECT_EQ(ErrorMessages(), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Cases, OpenTableFiles, ::testing::ValuesIn(OpenCases()), CaseName());

TEST_F(OpenTable, OpeningTheSameFileTwiceAddsItsSentencesAgain) {
    WriteBytes(dir_.path() / "table.txt", TableBytes);
    OpenFrom(dir_.path() / "table.txt");
    OpenFrom(dir_.path() / "table.txt");
    const std::vector<std::string> once = Rows(1, 17);
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(MemoLines(), twice);
}

TEST_F(OpenTable, OpenKeepsWhatTheUserTyped) {
    components::null::Type(*Form1->Memo1, "my note");
    WriteBytes(dir_.path() / "table.txt", TableBytes);
    OpenFrom(dir_.path() / "table.txt");
    EXPECT_EQ(MemoLines(), OneOpen({{"my note"}, Rows(1, 17)}));
}

} // namespace
} // namespace filedemo::test
