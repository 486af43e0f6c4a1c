// The file dialog request's options, as QFileDialog carries them out: the default suffix,
// the overwrite question, names that must exist, and cancelling.
#include "CaseName.h"
#include "ModalWatcher.h"
#include "components/backend/Backend.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

using components::backend::ExecuteFileDialog;
using components::backend::FileDialogRequest;
using qttest::ModalWatcher;
using qttest::ShownBox;

// What the user does at the file dialog and at the boxes it opens.
enum class Step { TypeNameAndAccept, Cancel, AnswerYes, AnswerNo, AnswerOk };

// Runs ExecuteFileDialog against a temporary folder and checks the name it returns and the boxes
// it opened on the way. Each case lists the user's steps, which the test turns into ModalWatcher
// actions, one for each time a modal window needs handling. The dialog blocks the test, so the
// actions are set up first and run from the dialog's own event loop. A separate test reads the
// name filters that the request's file types turn into.
struct OptionsCase {
    const char* name;
    FileDialogRequest::Purpose purpose;
    TOpenOptions options;
    bool fileExists;   // whether "old.txt" is in the folder
    QString typedName; // typed into the name field
    // In the order the windows come up; the first step decides whether the start folder is
    // checked, so the list must not be empty.
    std::vector<Step> steps;
    std::optional<QString> result; // the file name chosen, in the folder
    // Icons in the order of the boxes, empty when the dialog should ask nothing.
    std::vector<int> boxIcons;     // the boxes the dialog asked with
};

void PrintTo(const OptionsCase& c, std::ostream* out) {
    *out << c.name;
}

class FileDialogOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(FileDialogOptionsTest, DialogDoesWhatTheOptionsSay) {
    const OptionsCase& c = GetParam();
    // Deletes the folder and its files when the test ends, so each case starts with an empty one.
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QDir dir(folder.path());
    // An empty file is enough, since only its existence matters; it is closed at the end of this
    // block.
    if (c.fileExists) {
        QFile file(dir.absoluteFilePath(QStringLiteral("old.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    FileDialogRequest request;
    request.purpose = c.purpose;
    request.title = "Choose";
    // A full path: the dialog starts in its folder.
    request.fileName =
        UnicodeString(dir.absoluteFilePath(QStringLiteral("start.txt")).toStdString());
    request.defaultExtension = "txt";
    request.fileTypes = {{"Text", {"*.txt"}}};
    request.options = c.options;

    // The actions below keep references to these variables, so they are declared before the
    // watcher and outlive it.
    std::vector<ShownBox> boxes;
    QString startFolder;
    std::vector<ModalWatcher::Action> actions;
    for (const Step step : c.steps) {
        switch (step) {
        case Step::TypeNameAndAccept:
            actions.emplace_back([&](QWidget& modal) {
                // A cast to a reference throws std::bad_cast if another kind of window comes up at
                // this step.
                auto& dialog = dynamic_cast<QFileDialog&>(modal);
                startFolder = dialog.directory().absolutePath();
                // This is the object name of the name field in Qt's own dialog; a native dialog
                // has no such child.
                dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(c.typedName);
                // Called by name because accept is protected in QFileDialog. It is queued so that
                // this action returns first, since accepting may open a question box with an event
                // loop of its own.
                QMetaObject::invokeMethod(&dialog, "accept", Qt::QueuedConnection);
            });
            break;
        case Step::Cancel:
            actions.emplace_back([](QWidget& modal) { dynamic_cast<QDialog&>(modal).reject(); });
            break;
        case Step::AnswerYes:
            actions.push_back(qttest::AnswerBox(boxes, QMessageBox::Yes));
            break;
        case Step::AnswerNo:
            actions.push_back(qttest::AnswerBox(boxes, QMessageBox::No));
            break;
        case Step::AnswerOk:
            actions.push_back(qttest::AnswerBox(boxes, QMessageBox::Ok));
            break;
        }
    }
    // Has to exist before the call below, which returns only when the dialog is closed.
    const ModalWatcher watcher(std::move(actions));

    const std::optional<UnicodeString> chosen = ExecuteFileDialog(request, nullptr);

    // Fewer handled windows than steps means that an expected box did not appear; an extra window
    // shows up in the unexpected count instead.
    EXPECT_EQ(watcher.Handled(), static_cast<int>(c.steps.size()));
    EXPECT_EQ(watcher.Unexpected(), 0);
    EXPECT_FALSE(watcher.TimedOut());
    if (c.result) {
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(*chosen, UnicodeString(dir.absoluteFilePath(*c.result).toStdString()));
    } else {
        EXPECT_FALSE(chosen.has_value());
    }
    // Only the typing step records the start folder, so a case that begins with Cancel has none to
    // compare.
    if (c.steps.front() == Step::TypeNameAndAccept) {
        EXPECT_EQ(QDir(startFolder), dir);
    }
    std::vector<int> icons;
    icons.reserve(boxes.size());
    for (const ShownBox& box : boxes) {
        icons.push_back(box.icon);
    }
    EXPECT_EQ(icons, c.boxIcons);
}

using enum Step;
// These short names, with the enumerators brought in above, keep the table of cases readable.
constexpr auto Save = FileDialogRequest::Purpose::Save;
constexpr auto Open = FileDialogRequest::Purpose::Open;
constexpr int Warning = QMessageBox::Warning;

// In SaveNotReplacingKeepsTheDialogOpen the first step accepts old.txt, which exists, so a warning
// box asks. AnswerNo closes only the box, the file dialog is the modal window again, and Cancel
// ends it: three windows handled, one icon, no result. OpenTakesANameThatDoesNotExist sets the
// overwrite option on an Open request and expects no box.
INSTANTIATE_TEST_SUITE_P(
    Requests, FileDialogOptionsTest,
    ::testing::Values(OptionsCase{"SaveAddsTheDefaultExtension",
                                  Save,
                                  {},
                                  false,
                                  "plain",
                                  {TypeNameAndAccept},
                                  "plain.txt",
                                  {}},
                      OptionsCase{"SaveAsksBeforeReplacing",
                                  Save,
                                  {ofOverwritePrompt},
                                  true,
                                  "old.txt",
                                  {TypeNameAndAccept, AnswerYes},
                                  "old.txt",
                                  {Warning}},
                      OptionsCase{"SaveNotReplacingKeepsTheDialogOpen",
                                  Save,
                                  {ofOverwritePrompt},
                                  true,
                                  "old.txt",
                                  {TypeNameAndAccept, AnswerNo, Cancel},
                                  std::nullopt,
                                  {Warning}},
                      OptionsCase{"SaveReplacesWithoutAskingWhenNotTold",
                                  Save,
                                  {},
                                  true,
                                  "old.txt",
                                  {TypeNameAndAccept},
                                  "old.txt",
                                  {}},
                      OptionsCase{"OpenTakesANameThatDoesNotExist",
                                  Open,
                                  {ofOverwritePrompt},
                                  false,
                                  "new.txt",
                                  {TypeNameAndAccept},
                                  "new.txt",
                                  {}},
                      OptionsCase{"OpenRefusesAMissingFileWhenItMustExist",
                                  Open,
                                  {ofFileMustExist},
                                  false,
                                  "new.txt",
                                  {TypeNameAndAccept, AnswerOk, Cancel},
                                  std::nullopt,
                                  {Warning}},
                      OptionsCase{"OpenTakesAnExistingFileWhenItMustExist",
                                  Open,
                                  {ofFileMustExist},
                                  true,
                                  "old.txt",
                                  {TypeNameAndAccept},
                                  "old.txt",
                                  {}},
                      OptionsCase{
                          "CancelChoosesNothing", Save, {}, false, {}, {Cancel}, std::nullopt, {}}),
    qttest::CaseName());

// A file type without patterns lists every file, as on Windows.
TEST(FileDialogFileTypesTest, ATypeWithoutPatternsListsEveryFile) {
    FileDialogRequest request;
    // The second type has an empty pattern list, which is expected to become "*" in the filter
    // text.
    request.fileTypes = {{"Text", {"*.txt"}}, {"All", {}}};
    QStringList filters;
    // The single action copies the filters while the dialog is alive, then rejects it so that the
    // call below can return.
    const ModalWatcher watcher({[&filters](QWidget& modal) {
        auto& dialog = dynamic_cast<QFileDialog&>(modal);
        filters = dialog.nameFilters();
        dialog.reject();
    }});
    // Rejecting the dialog gives no name, and the filters are filled in only once this call has
    // returned.
    EXPECT_FALSE(ExecuteFileDialog(request, nullptr).has_value());
    EXPECT_EQ(filters, (QStringList{QStringLiteral("Text (*.txt)"), QStringLiteral("All (*)")}));
}

} // namespace
