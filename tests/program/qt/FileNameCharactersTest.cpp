// Names that Qt's file dialog would read as something else: a typed name with a double quote,
// which the dialog takes for a list of quoted names, and a file name that is not valid UTF-8,
// which the dialog can only show with a replacement character. The program saves or opens
// exactly the file the user named, or refuses the name with a box; it never uses another file.
#include "CaseName.h"
#include "FileDialogActions.h"
#include "ProgramWindowFixture.h"

#include <QMessageBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace filedemo::test {
namespace {

using qttest::AnswerBox;
using qttest::ModalWatcher;
using qttest::ShownBox;

// In the folder before every case: the names that the quotes could be taken to mean, each
// holding a row that is not the table.
constexpr const char* NotTheTable = "4 15 70\r\n";
const std::vector<std::string> OtherNames{"b.txt", "c.txt"};

struct QuoteCase {
    const char* name;
    bool save;
    const char* typed;        // after going to the test's folder; "FOLDER" stands for its path
    const char* chosen;       // the file that must be written or read, in the folder
    const char* chosenBefore; // its bytes before, or null when it does not exist yet
};

void PrintTo(const QuoteCase& c, std::ostream* out) {
    *out << c.name;
}

class NameWithAQuote : public ProgramWindowTest, public ::testing::WithParamInterface<QuoteCase> {};

TEST_P(NameWithAQuote, IsTheOneFileUsed) {
    const QuoteCase& c = GetParam();
    const std::string chosen = c.chosen;
    for (const std::string& name : OtherNames) {
        WriteBytes(dir_.path() / name, NotTheTable);
    }
    if (c.chosenBefore != nullptr) {
        WriteBytes(dir_.path() / chosen, c.chosenBefore);
    }
    const QString folder = ToQString(dir_.path());
    QString typed = QString::fromUtf8(c.typed);
    typed.replace(QStringLiteral("FOLDER"), folder);

    // Saving over an existing file asks first; the user says Yes.
    const bool asks = c.save && c.chosenBefore != nullptr;
    std::vector<ShownBox> boxes;
    std::vector<ModalWatcher::Action> steps{ChooseFile(typed, nullptr, folder)};
    if (asks) {
        steps.push_back(AnswerBox(boxes, QMessageBox::Yes));
    }
    const int stepCount = static_cast<int>(steps.size());
    {
        const ModalWatcher watcher(std::move(steps));
        Click(c.save ? SaveButton() : OpenButton());
        ExpectPlayedOut(watcher, stepCount);
    }

    if (asks) {
        ASSERT_EQ(boxes.size(), 1U);
        EXPECT_EQ(boxes[0].text.toStdString(),
                  Filled(expected::ReplaceQuestion, {{"name", chosen}}));
    }
    for (const std::string& name : OtherNames) {
        EXPECT_EQ(ReadBytes(dir_.path() / name), NotTheTable) << name << " was changed";
    }
    std::vector<std::string> listing = OtherNames;
    listing.push_back(chosen);
    std::sort(listing.begin(), listing.end());
    EXPECT_EQ(Listing(dir_.path()), listing);
    if (c.save) {
        EXPECT_EQ(ReadBytes(dir_.path() / chosen), TableBytes);
        EXPECT_EQ(Form1->SaveDialog1->FileName, UnicodeString((dir_.path() / chosen).u16string()));
    } else {
        ASSERT_TRUE(WaitForMemoLines(RowsPerTable));
        EXPECT_EQ(Memo().toPlainText(), OpenedTableText(1));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, NameWithAQuote,
    ::testing::Values(
        QuoteCase{"SaveQuoteInsideTheName", true, "a\"b.txt", "a\"b.txt", nullptr},
        QuoteCase{"SaveQuotedNameGetsTheExtension", true, "\"c\"", "\"c\".txt", nullptr},
        QuoteCase{"SaveFullPathWithAQuote", true, "FOLDER/x\"b.txt", "x\"b.txt", nullptr},
        QuoteCase{"SaveOverANameWithAQuoteAsksAboutIt", true, "a\"b.txt", "a\"b.txt",
                  "the older a quote b\r\n"},
        QuoteCase{"OpenQuoteInsideTheName", false, "a\"b.txt", "a\"b.txt", TableBytes.data()}),
    qttest::CaseName());

// A file whose name is not valid UTF-8 ("a", the byte 0xFF, ".txt"): the dialog lists it as
// "a\uFFFD.txt", and that is what choosing it puts into the name field.
constexpr const char* UndecodableName = "a\xFF.txt";
const QString ShownName = QStringLiteral("a\uFFFD.txt");

struct UndecodableCase {
    const char* name;
    bool save;
};

void PrintTo(const UndecodableCase& c, std::ostream* out) {
    *out << c.name;
}

class NameNotValidUtf8 : public ProgramWindowTest,
                         public ::testing::WithParamInterface<UndecodableCase> {};

TEST_P(NameNotValidUtf8, IsRefusedWithABoxAndNoFileIsTouched) {
    const UndecodableCase& c = GetParam();
    const std::string before = "the file with the odd name\r\n";
    WriteBytes(dir_.path() / UndecodableName, before);
    const QString folder = ToQString(dir_.path());

    std::vector<ShownBox> boxes;
    SeenDialog chosen;
    SeenDialog afterTheBox;
    {
        const ModalWatcher watcher({ChooseFile(ShownName, &chosen, folder),
                                    AnswerBox(boxes, QMessageBox::Ok),
                                    CancelFileDialog(&afterTheBox)});
        Click(c.save ? SaveButton() : OpenButton());
        ExpectPlayedOut(watcher, 3);
    }

    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
    EXPECT_EQ(boxes[0].title, chosen.title);
    EXPECT_EQ(boxes[0].text.toStdString(),
              (ShownName + QStringLiteral("\nThis file's name is not valid UTF-8 text, so it "
                                          "cannot be used here.\nRename the file, or choose "
                                          "another name."))
                  .toStdString());
    EXPECT_EQ(boxes[0].buttons, QMessageBox::Ok);
    EXPECT_EQ(afterTheBox.dialog, chosen.dialog); // the user can choose again
    EXPECT_EQ(Listing(dir_.path()), std::vector<std::string>{UndecodableName});
    EXPECT_EQ(ReadBytes(dir_.path() / UndecodableName), before);
    EXPECT_EQ(Form1->Memo1->Lines->Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Commands, NameNotValidUtf8,
                         ::testing::Values(UndecodableCase{"Save", true},
                                           UndecodableCase{"Open", false}),
                         qttest::CaseName());

// A name that holds U+FFFD as a character of its own is valid UTF-8, and opens as any other.
TEST_F(ProgramWindowTest, NameWithAReplacementCharacterOfItsOwnOpens) {
    WriteBytes(dir_.path() / ShownName.toStdString(), TableBytes);
    {
        const ModalWatcher watcher({ChooseFile(ShownName, nullptr, ToQString(dir_.path()))});
        Click(OpenButton());
        ExpectPlayedOut(watcher, 1);
    }
    ASSERT_TRUE(WaitForMemoLines(RowsPerTable));
    EXPECT_EQ(Memo().toPlainText(), OpenedTableText(1));
}

} // namespace
} // namespace filedemo::test
