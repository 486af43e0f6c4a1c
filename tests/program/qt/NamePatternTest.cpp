// The "*.txt" that each dialog's name field starts with is a pattern: confirming it, or any
// other name with * or ?, lists the files that match and keeps the dialog open. It is never
// chosen as a file, and gets no default extension: "*" lists every file, "R*" README.md.
#include "CaseName.h"
#include "EventLoop.h"
#include "FileDialogActions.h"
#include "ProgramWindowFixture.h"

#include <QAbstractItemModel>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace filedemo::test {
namespace {

using qttest::ModalWatcher;

// The names the dialog lists as choosable, once its folder has been read.
QStringList ListedNames(const QFileDialog& dialog) {
    const auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
    const QAbstractItemModel* model = view->model();
    QStringList names;
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
        const QModelIndex index = model->index(row, 0, view->rootIndex());
        if (model->flags(index).testFlag(Qt::ItemIsEnabled)) {
            names << index.data().toString();
        }
    }
    names.sort();
    return names;
}

struct PatternCase {
    const char* name;
    bool save;
    QString typed;      // the pattern typed after Enter on the one the field starts with
    QStringList listed; // what it lists
    const char* chosen; // what the user goes on to choose
};

void PrintTo(const PatternCase& c, std::ostream* out) {
    *out << c.name;
}

class NamePattern : public ProgramWindowTest, public ::testing::WithParamInterface<PatternCase> {};

TEST_P(NamePattern, ListsTheMatchingFilesAndKeepsTheDialogOpen) {
    const PatternCase& c = GetParam();
    WriteBytes(File("table.txt"), TableBytes);
    WriteBytes(File("notes.log"), "not a table");
    WriteBytes(File("README.md"), "no extension of the program's own");
    const QString folder = ToQString(dir_.path());

    QString startedWith;
    QStringList listedFirst;
    QStringList listedAfterEnter;
    QStringList listedAfterTyped;
    bool openAfterEnter = false;
    bool openAfterTyped = false;
    const ModalWatcher watcher({[&](QWidget& modal) {
        auto& dialog = dynamic_cast<QFileDialog&>(modal);
        auto& nameField = *dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        startedWith = nameField.text();
        dialog.setDirectory(folder);
        qttest::WaitFor([&] { return !ListedNames(dialog).isEmpty(); });
        listedFirst = ListedNames(dialog);

        nameField.setFocus();
        QTest::keyClick(&nameField, Qt::Key_Return); // Enter on the "*.txt" it started with
        openAfterEnter = dialog.isVisible();
        listedAfterEnter = ListedNames(dialog);

        nameField.setText(c.typed);
        QTest::keyClick(&nameField, Qt::Key_Return);
        openAfterTyped = dialog.isVisible();
        qttest::WaitFor([&] { return ListedNames(dialog) == c.listed; });
        listedAfterTyped = ListedNames(dialog);

        nameField.setText(folder + QLatin1Char('/') + QString::fromLatin1(c.chosen));
        QMetaObject::invokeMethod(&dialog, "accept", Qt::QueuedConnection);
    }});
    Click(c.save ? SaveButton() : OpenButton());
    EXPECT_EQ(watcher.Handled(), 1);
    EXPECT_EQ(watcher.Unexpected(), 0);

    EXPECT_EQ(startedWith, QStringLiteral("*.txt"));
    EXPECT_EQ(listedFirst, QStringList{QStringLiteral("table.txt")});
    EXPECT_TRUE(openAfterEnter);
    EXPECT_EQ(listedAfterEnter, QStringList{QStringLiteral("table.txt")});
    EXPECT_TRUE(openAfterTyped);
    EXPECT_EQ(listedAfterTyped, c.listed); // the pattern as typed, with no ".txt" added

    // Only the name the user went on to choose was taken; no file named after a pattern.
    const UnicodeString chosen(File(c.chosen).u16string());
    EXPECT_EQ((c.save ? Form1->SaveDialog1 : Form1->OpenDialog1)->FileName, chosen);
    const std::vector<std::string> files =
        c.save ? std::vector<std::string>{"README.md", "new.txt", "notes.log", "table.txt"}
               : std::vector<std::string>{"README.md", "notes.log", "table.txt"};
    EXPECT_EQ(Listing(dir_.path()), files);
    EXPECT_EQ(Form1->Memo1->Lines->Count(), c.save ? 0 : 17);
}

const QString Log = QStringLiteral("notes.log");
const QString Readme = QStringLiteral("README.md");
const QString Table = QStringLiteral("table.txt");

INSTANTIATE_TEST_SUITE_P(
    Dialogs, NamePattern,
    ::testing::Values(
        PatternCase{"SaveQuestionMark", true, QStringLiteral("*.l?g"), {Log}, "new.txt"},
        PatternCase{"OpenQuestionMark", false, QStringLiteral("*.l?g"), {Log}, "table.txt"},
        PatternCase{
            "SaveStarListsEveryFile", true, QStringLiteral("*"), {Readme, Log, Table}, "new.txt"},
        PatternCase{"OpenStarListsEveryFile",
                    false,
                    QStringLiteral("*"),
                    {Readme, Log, Table},
                    "table.txt"},
        PatternCase{"SaveBeginning", true, QStringLiteral("R*"), {Readme}, "new.txt"},
        PatternCase{"OpenBeginning", false, QStringLiteral("R*"), {Readme}, "table.txt"}),
    qttest::CaseName());

} // namespace
} // namespace filedemo::test
