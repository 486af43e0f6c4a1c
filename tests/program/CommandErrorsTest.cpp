// The files Save and Open cannot use: the error box names the file and the reason, nothing
// else changes and the window goes on working.
#include "ErrorMessage.h"
#include "ProgramFixture.h"
#include "TableText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace filedemo::test {
namespace {

struct ErrorCase {
    const char* name;
    Command command;
    const char* target;  // under the temp folder
    bool targetIsFolder; // the target is created as a folder
    const char* reason;  // what the C library says
    // What Windows says, in English as Wine words it (Windows' own catalogue says "The system
    // cannot find the file specified" where Wine says "File not found").
    const char* windowsReason;
};

void PrintTo(const ErrorCase& c, std::ostream* out) {
    *out << c.name;
}

std::vector<ErrorCase> ErrorCases() {
    return {
        {"SaveIntoMissingFolder", Command::Save, "missing/table.txt", false,
         "No such file or directory", "Path not found"},
        {"SaveOntoFolder", Command::Save, "folder", true, "Is a directory", "Access denied"},
        {"OpenMissingFile", Command::Open, "missing.txt", false, "No such file or directory",
         "File not found"},
        {"OpenFolder", Command::Open, "folder", true, "Is a directory", "Access denied"},
    };
}

class CommandErrors : public ProgramTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(CommandErrors, ShowTheFileAndTheReasonAndChangeNothing) {
    const ErrorCase& c = GetParam();
    const auto target = dir_.path() / c.target;
    if (c.targetIsFolder) {
        std::filesystem::create_directory(target);
    }
    const std::vector<std::string> listing = Listing(dir_.path());
    components::null::Type(*Form1->Memo1, "my note");
    SetLastRead({7, 8, 9});

    Run(c.command, target);

#ifdef _WIN32
    const char* reason = c.windowsReason;
#else
    const char* reason = c.reason;
#endif
    EXPECT_EQ(ErrorMessages(), std::vector<std::string>{CommandError(c.command, target, reason)});
    ASSERT_EQ(components::null::ErrorBoxes().size(), 1U);
    EXPECT_EQ(components::null::ErrorBoxes()[0].title.ToUtf8(), Application->Title().ToUtf8());
    EXPECT_EQ(components::null::ErrorBoxes()[0].owner, Form1);
    EXPECT_EQ(Listing(dir_.path()), listing);
    EXPECT_EQ(MemoLines(), std::vector<std::string>{"my note"});
    EXPECT_EQ(LastRead(), (ReadValues{7, 8, 9}));

    // The window goes on: the next Save works and shows nothing.
    SaveTo(dir_.path() / "later.txt");
    EXPECT_EQ(ReadBytes(dir_.path() / "later.txt"), TableBytes);
    EXPECT_EQ(components::null::ErrorBoxes().size(), 1U);
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandErrors, ::testing::ValuesIn(ErrorCases()), CaseName());

} // namespace
} // namespace filedemo::test
