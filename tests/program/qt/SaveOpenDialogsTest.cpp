// Save and Open end to end: the real buttons clicked, the user played in the real file
// dialogs and question boxes, the file on disk and the memo widget checked afterwards.
#include "CaseName.h"
#include "FileDialogActions.h"
#include "ProgramWindowFixture.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace filedemo::test {
namespace {

using qttest::AnswerBox;
using qttest::ModalWatcher;
using qttest::ShownBox;

// Typed into the memo before the Save. As one line of text it makes the expected line count 1, and
// finding it unchanged afterwards shows that a Save leaves the memo alone.
constexpr const char* MemoNote = "my note";

struct SaveCase {
    const char* name;
    QString typed;       // typed into the name field
    bool goToTheFolder;  // the folder typed and accepted first, then the bare name
    const char* savedAs; // in the folder
};

// GoogleTest finds this overload through the namespace of its argument, so it has to stay beside
// the struct. A failure then reports the case by its name instead of dumping the struct's bytes.
void PrintTo(const SaveCase& c, std::ostream* out) {
    *out << c.name;
}

// GoogleTest builds the fixture anew for each case, so no file, chosen name or memo text carries
// over from one case to the next.
class SaveToANewFile : public ProgramWindowTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveToANewFile, WritesTheTableThereAndNothingElse) {
    const SaveCase& c = GetParam();
    const QString folder = ToQString(dir_.path());
    Memo().setFocus();
    QTest::keyClicks(&Memo(), QString::fromLatin1(MemoNote));

    // Declared outside the block because the action writes into it through a pointer while the
    // dialog is up, and the checks read it after the watcher is gone.
    SeenDialog seen;
    {
        // The watcher has to exist before the click: Click returns only once the command is done,
        // so the dialog must be played from within it. Without the folder step the full path is
        // typed, such as "<folder>/plain"; with it, the folder is accepted first and "bare" is
        // then resolved against it.
        const ModalWatcher watcher({c.goToTheFolder
                                        ? ChooseFile(c.typed, &seen, folder)
                                        : ChooseFile(folder + QLatin1Char('/') + c.typed, &seen)});
        Click(SaveButton());
        ExpectPlayedOut(watcher, 1); // no question and no error box
    }

    EXPECT_EQ(seen.title, QStringLiteral("The CAPTION of the Save Dialog"));
    // Checked only in the case that went there; in the others the path was typed in full and the
    // dialog's own folder plays no part.
    if (c.goToTheFolder) {
        EXPECT_EQ(seen.folder, folder);
    }
    EXPECT_EQ(ReadBytes(File(c.savedAs)), TableBytes);
    // The exact listing also rules out a second file under the name as typed: "plain" must give
    // "plain.txt" and no "plain".
    EXPECT_EQ(Listing(dir_.path()), std::vector<std::string>{c.savedAs});
    // The component reports the full path with the added extension, not the text that was typed.
    EXPECT_EQ(Form1->SaveDialog1->FileName, UnicodeString(File(c.savedAs).u16string()));
    EXPECT_EQ(Memo().toPlainText(), QString::fromLatin1(MemoNote));
    EXPECT_EQ(Form1->Memo1->Lines->Count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Names, SaveToANewFile,
                         ::testing::Values(SaveCase{"FullPath", QStringLiteral("table.txt"), false,
                                                    "table.txt"},
                                           SaveCase{"FullPathWithoutExtensionGetsTxt",
                                                    QStringLiteral("plain"), false, "plain.txt"},
                                           SaveCase{"BareNameAfterGoingToTheFolder",
                                                    QStringLiteral("bare"), true, "bare.txt"}),
                         qttest::CaseName());

// Save, then Open of the same file: the memo shows the table, and each dialog offers the
// name chosen in it last time.
TEST_F(ProgramWindowTest, OpenShowsTheSavedTableAndEachDialogOffersItsLastName) {
    const QString path = ToQString(File("table.txt"));
    SeenDialog saveAgain;
    SeenDialog firstOpen;
    SeenDialog openAgain;
    {
        // The actions are used up in the order the windows appear, so their order must match the
        // clicks below: Save chooses, Save is cancelled, Open chooses, Open is cancelled.
        const ModalWatcher watcher({ChooseFile(path), CancelFileDialog(&saveAgain),
                                    ChooseFile(path, &firstOpen), CancelFileDialog(&openAgain)});
        Click(SaveButton());
        Click(SaveButton());
        Click(OpenButton());
        ASSERT_TRUE(
            WaitForMemoLines(RowsPerTable)); // the event loop puts the lines into the widget
        Click(OpenButton());
        ExpectPlayedOut(watcher, 4);
    }

    EXPECT_EQ(ReadBytes(File("table.txt")), TableBytes);
    // One copy of the table, not two: the second Open was cancelled and so added nothing.
    EXPECT_EQ(Memo().toPlainText(), OpenedTableText(1));
    ASSERT_EQ(Form1->Memo1->Lines->Count(), 17);
    EXPECT_EQ(Form1->Memo1->Lines->Strings(0), UnicodeString(Sentence(1, 1, 1)));
    // Strings counts from 0, so index 16 is the last of the 17 lines; its values are 17, 17
    // squared = 289 and 17 cubed = 4913.
    EXPECT_EQ(Form1->Memo1->Lines->Strings(16), UnicodeString(Sentence(17, 289, 4913)));

    EXPECT_EQ(firstOpen.title, QStringLiteral("The CAPTION of the Open Dialog"));
    // The two Saves before it used table.txt, yet Open still starts with the pattern: the dialogs
    // do not share their last name.
    EXPECT_EQ(firstOpen.nameField, QStringLiteral("*.txt")); // Open has not chosen yet
    // A remembered full path comes back split: the bare name in the field, its folder as the
    // dialog's folder, and both joined again in the selection.
    for (const SeenDialog* again : {&saveAgain, &openAgain}) {
        EXPECT_EQ(again->nameField, QStringLiteral("table.txt"));
        EXPECT_EQ(again->folder, ToQString(dir_.path()));
        EXPECT_EQ(again->selectedFiles, QStringList{path});
    }
    // Cancelled: the names stay the ones chosen.
    EXPECT_EQ(Form1->SaveDialog1->FileName, UnicodeString(path.toStdU16String()));
    EXPECT_EQ(Form1->OpenDialog1->FileName, UnicodeString(path.toStdU16String()));
}

// One answer to the replace question, and whether the old file's contents must be gone afterwards.
struct ReplaceCase {
    const char* name;
    int answer; // QMessageBox::Yes or No
    bool replaced;
};

void PrintTo(const ReplaceCase& c, std::ostream* out) {
    *out << c.name;
}

class SaveOverAnExistingFile : public ProgramWindowTest,
                               public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(SaveOverAnExistingFile, AsksFirstAndReplacesItOnlyOnYes) {
    const ReplaceCase& c = GetParam();
    const std::string before = "not the table\r\n";
    WriteBytes(File("table.txt"), before);
    const QString path = ToQString(File("table.txt"));

    std::vector<ShownBox> boxes;
    SeenDialog chosen;
    SeenDialog afterTheAnswer;
    // Built as a vector because the number of steps depends on the answer: Yes ends with the box,
    // while No returns to the dialog, which then has to be cancelled or the click would not come
    // back.
    std::vector<ModalWatcher::Action> steps{ChooseFile(path, &chosen), AnswerBox(boxes, c.answer)};
    if (!c.replaced) {
        steps.push_back(CancelFileDialog(&afterTheAnswer)); // the dialog is still open
    }
    // Counted before the vector is moved into the watcher, after which its size can no longer be
    // relied on: 2 steps for Yes, 3 for No.
    const int stepCount = static_cast<int>(steps.size());
    {
        const ModalWatcher watcher(std::move(steps));
        Click(SaveButton());
        ExpectPlayedOut(watcher, stepCount);
    }

    // An assertion that stops the test, since the lines below read boxes[0].
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
    EXPECT_EQ(boxes[0].title, QStringLiteral("The CAPTION of the Save Dialog"));
    EXPECT_EQ(boxes[0].text.toStdString(),
              Filled(expected::ReplaceQuestion, {{"name", "table.txt"}}));
    EXPECT_EQ(boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
    if (c.replaced) {
        EXPECT_EQ(ReadBytes(File("table.txt")), TableBytes);
        EXPECT_EQ(Form1->SaveDialog1->FileName, UnicodeString(path.toStdU16String()));
    } else {
        // The same dialog as before the question, not a new one opened in its place.
        EXPECT_EQ(afterTheAnswer.dialog, chosen.dialog);
        EXPECT_EQ(ReadBytes(File("table.txt")), before);
        // After No and Cancel nothing was chosen, so the name is still the pattern the dialog
        // started with.
        EXPECT_EQ(Form1->SaveDialog1->FileName, UnicodeString("*.txt"));
    }
    EXPECT_EQ(Listing(dir_.path()), std::vector<std::string>{"table.txt"});
    EXPECT_EQ(Form1->Memo1->Lines->Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, SaveOverAnExistingFile,
                         ::testing::Values(ReplaceCase{"Yes", QMessageBox::Yes, true},
                                           ReplaceCase{"No", QMessageBox::No, false}),
                         qttest::CaseName());

// A path that the dialog accepts but where the file cannot be created, with the system's reason as
// it must appear in the error box.
struct UnwritableCase {
    const char* name;
    const char* typed; // in the test's folder, which holds the file "file.txt"
    // The system's English wording without a full stop, which the message adds itself. The match
    // depends on the run's language: under a German locale the reason is translated.
    const char* reason;
};

void PrintTo(const UnwritableCase& c, std::ostream* out) {
    *out << c.name;
}

class SaveToAnUnwritableName : public ProgramWindowTest,
                               public ::testing::WithParamInterface<UnwritableCase> {};

TEST_P(SaveToAnUnwritableName, ShowsTheErrorAndTheWindowGoesOn) {
    const UnwritableCase& c = GetParam();
    // Gives the FileAsFolder case a regular file in the middle of its path; for MissingFolder it
    // is just a bystander that must remain.
    WriteBytes(File("file.txt"), "a file, not a folder");
    const QString path = ToQString(File(c.typed));

    std::vector<ShownBox> boxes;
    {
        const ModalWatcher watcher({ChooseFile(path), AnswerBox(boxes, QMessageBox::Ok)});
        Click(SaveButton());
        ExpectPlayedOut(watcher, 2);
    }
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[0].title, QFileInfo(QCoreApplication::applicationFilePath()).baseName());
    // Both values go into a single arg call, so a "%2" occurring in the path would not be taken
    // for a place marker.
    EXPECT_EQ(
        boxes[0].text,
        QStringLiteral("Could not save \"%1\": %2.").arg(path, QString::fromLatin1(c.reason)));
    EXPECT_EQ(boxes[0].buttons, QMessageBox::Ok);
    // The failed Save left nothing behind: neither a table.txt nor a newly made "missing" folder.
    EXPECT_EQ(Listing(dir_.path()), std::vector<std::string>{"file.txt"});

    // The window is still there, and the next Save works.
    EXPECT_TRUE(window_->isVisible());
    {
        // A second watcher with its own single action; the first ended with its block, so the two
        // never wait for windows at the same time.
        const ModalWatcher watcher({ChooseFile(ToQString(File("table.txt")))});
        Click(SaveButton());
        ExpectPlayedOut(watcher, 1);
    }
    EXPECT_EQ(ReadBytes(File("table.txt")), TableBytes);
}

INSTANTIATE_TEST_SUITE_P(Names, SaveToAnUnwritableName,
                         ::testing::Values(UnwritableCase{"MissingFolder", "missing/table.txt",
                                                          "No such file or directory"},
                                           UnwritableCase{"FileAsFolder", "file.txt/table.txt",
                                                          "Not a directory"}),
                         qttest::CaseName());

} // namespace
} // namespace filedemo::test
