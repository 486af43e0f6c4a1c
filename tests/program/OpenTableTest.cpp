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
    std::string bytes;
    std::vector<std::string> lines;                        // the 17 lines this Open adds
    std::optional<std::string> openedFirst = std::nullopt; // carries its values over
    std::optional<std::string> typedFirst = std::nullopt;  // the user's own text
};

void PrintTo(const OpenCase& c, std::ostream* out) {
    *out << c.name;
}

// How Open turns what it reads into sentences. How numbers are read (line ends, Ctrl-Z, signs,
// letters) is the number table's business, tested with it.
std::vector<OpenCase> OpenCases() {
    const std::string table(TableBytes);
    return {
        {"SavedTable", table, TableSentences()},
        // The values are shown as read; nothing checks that they belong together.
        {"ValuesShownAsRead", "4 15 70\r\n" + RowBytes(2, 17),
         OneOpen({{Sentence(4, 15, 70)}, Rows(2, 17)})},
        {"MoreThan17RowsReadsTheFirst51Numbers", RowBytes(1, 20), TableSentences()},
        {"Rows1To5Only", RowBytes(1, 5), OneOpen({Rows(1, 5)})},
        // The cube of row 4 stays when row 5 ends early.
        {"EndsAfterSquareOfRow5", RowBytes(1, 4) + "5 25",
         OneOpen({Rows(1, 4), {Sentence(5, 25, 64)}})},
        // A missing cube shifts every later number by one place.
        {"OutOfStep", RowBytes(1, 4) + "5 25\r\n" + RowBytes(6, 7),
         OneOpen({Rows(1, 4), {Sentence(5, 25, 6), Sentence(36, 216, 7), Sentence(49, 343, 7)}})},
        {"EmptyFileShowsTheStartValues", "", OneOpen({{Sentence(0, 0, 0)}})},
        {"EmptyFileAfterFullTableShowsRow17", "", OneOpen({{Sentence(17, 289, 4913)}}), table},
        {"NegativeValuesKeepTheirSign", "-2 4 -8\r\n", OneOpen({{Sentence(-2, 4, -8)}})},
        // After the first failed read nothing more is read: the 8 stays unread.
        {"FailedReadKeepsTheValues", "1 1 1\r\n2 x 8\r\n",
         OneOpen({{Sentence(1, 1, 1), Sentence(2, 1, 1)}})},
        {"SameFileTwiceAddsItsSentencesAgain", table, TableSentences(), table},
        {"KeepsWhatTheUserTyped", table, TableSentences(), std::nullopt, "my note"},
    };
}

class OpenTableFiles : public ProgramTest, public ::testing::WithParamInterface<OpenCase> {};

// The lines that were there stay, and the Open adds its 17 after them.
TEST_P(OpenTableFiles, AddsOneSentencePerPass) {
    const OpenCase& c = GetParam();
    if (c.typedFirst) {
        components::null::Type(*Form1->Memo1, UnicodeString(*c.typedFirst));
    }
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

} // namespace
} // namespace filedemo::test
