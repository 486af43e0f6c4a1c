// What the two file dialogs ask, which name they start with, and that a cancel changes nothing.
#include "ProgramFixture.h"
#include "TableText.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace filedemo::test {
namespace {

using Purpose = components::backend::FileDialogRequest::Purpose;

// Pairs a command with the request its dialog must make. Both tests below run once per case: they
// feed Run a chosen path, or nullopt for a cancel, then compare the dialogs recorded and the state
// left behind.
struct DialogCase {
    const char* name;
    Command command;
    Purpose purpose;
    const char* title;
    TOpenOptions options;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DialogCase; failures then show the case's name.
void PrintTo(const DialogCase& c, std::ostream* out) {
    *out << c.name;
}

std::vector<DialogCase> DialogCases() {
    return {
        {"Save",
         Command::Save,
         Purpose::Save,
         "The CAPTION of the Save Dialog",
         {ofOverwritePrompt}},
        {"Open",
         Command::Open,
         Purpose::Open,
         "The CAPTION of the Open Dialog",
         {ofOverwritePrompt, ofEnableSizing}},
    };
}

class FileDialogs : public ProgramTest, public ::testing::WithParamInterface<DialogCase> {};

// Each time the dialog is shown it asks with the designed settings, starting from the name
// chosen last; a cancel keeps that name.
TEST_P(FileDialogs, AskWithTheDesignedSettingsFromTheLastChosenName) {
    const DialogCase& c = GetParam();
    const auto chosen = dir_.path() / "table.txt";
    // The file must exist before Open runs, since a missing one would raise an error box and the
    // last check expects none.
    WriteBytes(chosen, TableBytes);

    Run(c.command, chosen);
    Run(c.command, std::nullopt);
    // The second cancel shows what the first one left: this dialog starts from the chosen name
    // only if the cancel before it kept that name.
    Run(c.command, std::nullopt);

    const auto& shown = components::null::FileDialogs();
    // Must be an ASSERT: the loop indexes startNames, which has three entries, by the number of
    // dialogs shown.
    ASSERT_EQ(shown.size(), 3U);
    const std::vector<std::string> startNames = {"*.txt", PathText(chosen).ToUtf8(),
                                                 PathText(chosen).ToUtf8()};
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& request = shown[i].request;
        EXPECT_EQ(shown[i].owner, Form1);
        EXPECT_EQ(request.purpose, c.purpose);
        EXPECT_EQ(request.title.ToUtf8(), c.title);
        EXPECT_EQ(request.fileName.ToUtf8(), startNames[i]);
        EXPECT_EQ(request.defaultExtension.ToUtf8(), "txt");
        ASSERT_EQ(request.fileTypes.size(), 1U);
        EXPECT_EQ(request.fileTypes[0].description.ToUtf8(), "Text");
        ASSERT_EQ(request.fileTypes[0].patterns.size(), 1U);
        EXPECT_EQ(request.fileTypes[0].patterns[0].ToUtf8(), "*.txt");
        // The whole option set is compared, so an extra option fails the test just as a missing
        // one does.
        EXPECT_TRUE(request.options == c.options);
    }
    EXPECT_EQ(DialogOf(c.command).FileName.ToUtf8(), PathText(chosen).ToUtf8());
    EXPECT_EQ(ErrorMessages(), std::vector<std::string>());
}

// The dialog starts from an existing file, so a command that ignored the cancel would show.
TEST_P(FileDialogs, CancelChangesNothing) {
    const DialogCase& c = GetParam();
    const auto existing = dir_.path() / "table.txt";
    WriteBytes(existing, "old\r\n");
    // Presets the name without running a command, so a Save that went on after the cancel would
    // overwrite the old bytes.
    DialogOf(c.command).FileName = PathText(existing);
    components::null::Type(*Form1->Memo1, "my note");
    SetLastRead({7, 8, 9});

    Run(c.command, std::nullopt);

    EXPECT_EQ(components::null::FileDialogs().size(), 1U);
    EXPECT_EQ(ReadBytes(existing), "old\r\n");
    // The listing also catches a stray new file left beside the old one, which the check of the
    // contents would miss.
    EXPECT_EQ(Listing(dir_.path()), std::vector<std::string>{"table.txt"});
    EXPECT_EQ(MemoLines(), std::vector<std::string>{"my note"});
    EXPECT_EQ(LastRead(), (ReadValues{7, 8, 9}));
    EXPECT_EQ(ErrorMessages(), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Commands, FileDialogs, ::testing::ValuesIn(DialogCases()), CaseName());

} // namespace
} // namespace filedemo::test
