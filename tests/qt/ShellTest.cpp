// The program's main form on Qt: its window, controls, tab order, memo and file dialogs as
// the form description gives them, shown through real widgets.
#include "CaseName.h"
#include "EventLoop.h"
#include "ModalWatcher.h"
#include "Unit1.h"
#include "components/TApplication.h"
#include "components/qt/QtWidgets.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

namespace {

using components::qt::WidgetOf;
using components::qt::WindowOf;
using qttest::ModalWatcher;

// Each test gets its own form, created and shown in SetUp and destroyed in TearDown, so text,
// focus and dialog names changed by one test don't reach the next. Form1 and Application are
// globals shared by the whole test program, so only one form is up at a time.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application->CreateForm(&Form1);
        Form1->Show();
        window = WindowOf(*Form1);
        // The focus and key tests need an active window, as QApplication::focusWidget() is null
        // without one. A failed ASSERT here makes GoogleTest skip the test's body, but TearDown
        // still runs.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    void TearDown() override {
        Application->DestroyComponents();
        // The global would otherwise still point at the destroyed form. The window member needs no
        // reset, as GoogleTest builds a new fixture object for each test.
        Form1 = nullptr;
    }

    // Looked up anew on each call. The cast gives null for any other kind of widget, so this
    // relies on Memo1 being shown by a QPlainTextEdit, which ControlTest checks.
    [[nodiscard]] QPlainTextEdit& Memo() const {
        return *qobject_cast<QPlainTextEdit*>(WidgetOf(*Form1->Memo1));
    }

    // Not owned: it belongs to Form1 and is valid only between SetUp and TearDown.
    QWidget* window = nullptr;
};

TEST_F(MainWindowTest, WindowHasTheDesignedCaptionSizeAndColour) {
    EXPECT_TRUE(window->isWindow());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("File Save and File Open Demonstration"));
    EXPECT_EQ(window->size(), QSize(394, 299)); // the client area, without the frame
    EXPECT_EQ(Form1->ClientWidth(), 394);
    EXPECT_EQ(Form1->ClientHeight(), 299);
    // The form's font: 11 pixels, whatever family stands in for the designed one.
    EXPECT_EQ(window->font().pixelSize(), 11);
    // An empty corner of the window shows the system's button face colour.
    const QImage image = window->grab().toImage();
    // At one image pixel per unit this is (4, 295): left of the buttons, which start at x = 24,
    // and below the memo, which ends at y = 26 + 247 = 273. Counting from the image's own height
    // keeps the point near the bottom edge when the grab has more pixels than the window has
    // units.
    EXPECT_EQ(image.pixelColor(4, image.height() - 4),
              QApplication::palette().color(QPalette::Button));
}

struct ControlCase {
    const char* name;
    // Compared as a whole name with the widget's meta-object, so a subclass with its own Q_OBJECT
    // fails the test even though it behaves the same.
    const char* widgetClass;
    QRect geometry;
    const char* text; // a button's caption
};

// GoogleTest finds this by argument-dependent lookup and then prints a failing case by its name
// instead of its raw bytes.
void PrintTo(const ControlCase& c, std::ostream* out) {
    *out << c.name;
}

class ControlTest : public MainWindowTest, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(ControlTest, IsTheDesignedWidgetAtTheDesignedPlace) {
    const ControlCase& c = GetParam();
    // The search goes by Qt object name, so the widget must carry the name that the control has in
    // the form. It looks through nested widgets too, which is why the parent is checked separately
    // below.
    auto* widget = window->findChild<QWidget*>(QString::fromLatin1(c.name));
    ASSERT_NE(widget, nullptr);
    EXPECT_STREQ(widget->metaObject()->className(), c.widgetClass);
    EXPECT_EQ(widget->parentWidget(), window);
    EXPECT_TRUE(widget->isVisible());
    EXPECT_EQ(widget->geometry(), c.geometry);
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        EXPECT_EQ(button->text(), QString::fromLatin1(c.text));
    }

    // The layout is fixed: a larger or smaller window leaves the control where it is.
    for (const QSize size : {QSize(600, 500), QSize(200, 150)}) {
        window->resize(size);
        // A shown window may take its new size only after the window system has answered, so the
        // geometry is read once the size has arrived. At 200 by 150 the memo, which spans x = 128
        // to 361, is partly outside the window and must still not move.
        ASSERT_TRUE(qttest::WaitFor([&] { return window->size() == size; }));
        EXPECT_EQ(widget->geometry(), c.geometry);
    }
}

INSTANTIATE_TEST_SUITE_P(
    MainForm, ControlTest,
    ::testing::Values(ControlCase{"ButtonSave", "QPushButton", QRect(24, 24, 75, 25), "Save"},
                      ControlCase{"ButtonOpen", "QPushButton", QRect(24, 112, 75, 25), "Open"},
                      ControlCase{"Memo1", "QPlainTextEdit", QRect(128, 26, 233, 247), ""}),
    qttest::CaseName());

// Presses Tab and checks where the focus lands, in the widgets and in the form's view.
void ExpectTabGoesThrough(const std::initializer_list<TControl*>& controls) {
    for (TControl* next : controls) {
        // The key goes to whichever widget has the focus now, so each step starts where the last
        // one landed. The caller must list the controls from the one after the current focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), WidgetOf(*next)) << next->Name();
        EXPECT_EQ(Form1->ActiveControl(), next) << next->Name();
    }
}

TEST_F(MainWindowTest, TabMovesTheFocusFromSaveToOpenToTheMemoAndBack) {
    EXPECT_EQ(QApplication::focusWidget(), WidgetOf(*Form1->ButtonSave));
    EXPECT_EQ(Form1->ActiveControl(), Form1->ButtonSave);
    // Ending on Save, where the focus began, shows that Tab wraps round after the memo.
    ExpectTabGoesThrough({Form1->ButtonOpen, Form1->Memo1, Form1->ButtonSave});

    // A new TabOrder for the memo (0, after Save's 0 as it came later) reverses the cycle.
    Form1->Memo1->SetTabOrder(0);
    // The focus is still on Save from the first round and the order is now Save, Memo, Open, so
    // the list starts with the memo.
    ExpectTabGoesThrough({Form1->Memo1, Form1->ButtonOpen, Form1->ButtonSave});
}

TEST_F(MainWindowTest, MemoIsEmptyEditableAndWrapsWithAVerticalScrollBarOnly) {
    QPlainTextEdit& memo = Memo();
    // An empty QTextDocument still has one block, so the number of lines cannot simply be the
    // number of blocks.
    EXPECT_EQ(Form1->Memo1->Lines->Count(), 0);
    EXPECT_FALSE(memo.isReadOnly());
    EXPECT_TRUE(memo.verticalScrollBar()->isVisible()); // even with nothing to scroll
    EXPECT_FALSE(memo.horizontalScrollBar()->isVisible());

    // A line longer than the memo is wide wraps onto several rows and stays one line.
    const QString words = QStringLiteral("a few words to fill the row ").repeated(4);
    memo.setFocus();
    // The text is 4 times 28, or 112 characters, far more than one row of the 233 pixel wide memo
    // holds in an 11 pixel font.
    QTest::keyClicks(&memo, words);
    EXPECT_EQ(Form1->Memo1->Lines->Count(), 1);
    // The layout's lineCount() counts the rows that one block is wrapped onto, while Lines counts
    // what line breaks separate.
    EXPECT_GT(memo.document()->firstBlock().layout()->lineCount(), 1);
    EXPECT_FALSE(memo.horizontalScrollBar()->isVisible());
}

// The memo's lines after the user typed and the program appended, in this order.
struct LinesCase {
    const char* name;
    QString typedFirst; // '\n' is the Return key
    std::vector<UnicodeString> appended;
    QString typedAfter;
    // A line break ends a line and does not open another: "one\n" gives one line, while "\n\nx"
    // gives two empty lines and "x".
    std::vector<UnicodeString> expected;
};

void PrintTo(const LinesCase& c, std::ostream* out) {
    *out << c.name;
}

class MemoLinesTest : public MainWindowTest, public ::testing::WithParamInterface<LinesCase> {
protected:
    // Return is pressed between the rows, not after the last one. "one\n" splits into "one" and an
    // empty row: the word, one Return, then nothing more. Empty text presses no key.
    void Type(const QString& text) {
        const QStringList rows = text.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (i > 0) {
                QTest::keyClick(&Memo(), Qt::Key_Return);
            }
            QTest::keyClicks(&Memo(), rows[i]);
        }
    }
};

TEST_P(MemoLinesTest, LinesAreWhatTheMemoShows) {
    const LinesCase& c = GetParam();
    Memo().setFocus();
    Type(c.typedFirst);
    for (const UnicodeString& line : c.appended) {
        // An appended line must start on a row of its own whether or not the typed text ended with
        // Return: "abc" and "abc\n", each followed by "x", both give "abc" and "x".
        Form1->Memo1->Lines->Append(line);
    }
    // The caret is not moved first, so TypedAfterAppended also requires Append to leave it on a
    // new row: "b" must become a second line and not turn "a" into "ab".
    Type(c.typedAfter);

    std::vector<UnicodeString> lines;
    lines.reserve(c.expected.size());
    for (int i = 0; i < Form1->Memo1->Lines->Count(); ++i) {
        lines.push_back(Form1->Memo1->Lines->Strings(i));
    }
    EXPECT_EQ(lines, c.expected);
    // Valid indexes run from 0 to Count() - 1, so the first one past the end must throw; for an
    // empty memo that is index 0.
    EXPECT_THROW((void)Form1->Memo1->Lines->Strings(Form1->Memo1->Lines->Count()),
                 std::out_of_range);
}

// The last character of the NotAscii case lies outside the Basic Multilingual Plane and takes two
// UTF-16 units in a QString, so a conversion that handles units singly would fail here.
INSTANTIATE_TEST_SUITE_P(
    MainForm, MemoLinesTest,
    ::testing::Values(LinesCase{"Empty", {}, {}, {}, {}},
                      LinesCase{"Typed", "one\ntwo", {}, {}, {"one", "two"}},
                      LinesCase{"TypedWithLineBreakAtTheEnd", "one\n", {}, {}, {"one"}},
                      LinesCase{"TypedEmptyLines", "\n\nx", {}, {}, {"", "", "x"}},
                      LinesCase{"Appended", {}, {"a", "", "b"}, {}, {"a", "", "b"}},
                      LinesCase{"AppendedOneEmptyLine", {}, {""}, {}, {""}},
                      LinesCase{"AppendedAfterAnUnfinishedLine", "abc", {"x"}, {}, {"abc", "x"}},
                      LinesCase{"AppendedAfterALineBreak", "abc\n", {"x"}, {}, {"abc", "x"}},
                      LinesCase{"TypedAfterAppended", {}, {"a"}, "b", {"a", "b"}},
                      LinesCase{"NotAscii", {}, {"Grüße, ∑ and 𝄞"}, {}, {"Grüße, ∑ and 𝄞"}}),
    qttest::CaseName());

TEST_F(MainWindowTest, MemoTakesTensOfThousandsOfLines) {
    constexpr int count = 50'000;
    for (int i = 0; i < count; ++i) {
        Form1->Memo1->Lines->Append(UnicodeString(i) + " squared is something.");
    }
    EXPECT_EQ(Memo().document()->blockCount(), count + 1); // and the empty one for the caret
    EXPECT_EQ(Form1->Memo1->Lines->Count(), count);
    EXPECT_EQ(Form1->Memo1->Lines->Strings(count - 1),
              UnicodeString(count - 1) + " squared is something.");
    // It still shows the end, paints, and takes typing.
    const QScrollBar& scrollBar = *Memo().verticalScrollBar();
    // Without this, the next check could pass as 0 == 0 in a memo that had nothing to scroll.
    EXPECT_GT(scrollBar.maximum(), 0);
    EXPECT_EQ(scrollBar.value(), scrollBar.maximum());
    EXPECT_FALSE(window->grab().isNull());
    QTest::keyClicks(&Memo(), QStringLiteral("typed"));
    // The typed word fills the empty last block, so there are now 50,001 lines, the new one at
    // index 50,000, though no line break follows it.
    EXPECT_EQ(Form1->Memo1->Lines->Count(), count + 1);
    EXPECT_EQ(Form1->Memo1->Lines->Strings(count), UnicodeString("typed"));
}

// What a file dialog showed, read while it was open.
struct SeenDialog {
    QString title;
    QStringList nameFilters;
    QString defaultSuffix;
    QString fileName;
    QString directory;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    bool confirmsOverwrite = false;
    bool ownedByTheForm = false;
};

// Reads the file dialog, then types a name and accepts, or cancels when the name is empty.
ModalWatcher::Action UseFileDialog(SeenDialog& seen, const QString& typedName,
                                   const QWidget* formWindow) {
    // seen is held by reference and must outlive the watcher that runs this action; the typed name
    // is copied, since callers may pass a temporary.
    return [&seen, typedName, formWindow](QWidget& modal) {
        auto* dialog = qobject_cast<QFileDialog*>(&modal);
        if (dialog == nullptr) {
            ADD_FAILURE() << "expected a file dialog, got a " << modal.metaObject()->className();
            // Closed despite the failure, so that the wrong dialog does not stay open over the
            // form.
            modal.close();
            return;
        }
        // This is the object name of the name field inside Qt's own file dialog. A native dialog
        // has no such child; the action then records an empty name and cancels.
        auto* nameField = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // The values are matched to SeenDialog's members by position. Three neighbours are all
        // QString, so a swapped pair would still compile: keep both orders in step.
        seen = {dialog->windowTitle(),
                dialog->nameFilters(),
                dialog->defaultSuffix(),
                nameField != nullptr ? nameField->text() : QString(),
                dialog->directory().absolutePath(),
                dialog->acceptMode(),
                dialog->fileMode(),
                !dialog->testOption(QFileDialog::DontConfirmOverwrite),
                dialog->parentWidget() == formWindow && dialog->isModal()};
        if (typedName.isEmpty() || nameField == nullptr) {
            dialog->reject();
            return;
        }
        nameField->setText(typedName);
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        // Queued, it runs from the event loop after this action has returned, and so does whatever
        // accepting brings up.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    };
}

struct DialogCase {
    const char* name;
    // A pointer to member, because the cases are built before SetUp has created a form; the test
    // applies it to Form1. The dialog is fetched through a function for the same reason.
    TButton* TForm1::*button;
    TOpenDialog* (*dialog)();
    std::function<void(QWidget&)> press;
    QString title;
    QFileDialog::AcceptMode acceptMode;
    TOpenOptions options;
};

void PrintTo(const DialogCase& c, std::ostream* out) {
    *out << c.name;
}

class FileDialogTest : public MainWindowTest, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(FileDialogTest, ButtonShowsTheDesignedDialog) {
    const DialogCase& c = GetParam();
    // A reference to the form's own dialog, not a copy, so the last check reads FileName as it is
    // after the press.
    const TOpenDialog& settings = *c.dialog();
    EXPECT_EQ(settings.Title, UnicodeString(c.title.toStdString()));
    EXPECT_EQ(settings.DefaultExt, UnicodeString(".txt"));
    EXPECT_EQ(settings.FileName, UnicodeString("*.txt"));
    EXPECT_EQ(settings.Filter, UnicodeString("Text|*.txt"));
    EXPECT_EQ(settings.Options, c.options);

    SeenDialog seen;
    // The empty name makes the action cancel. The watcher has to exist before the press that opens
    // the dialog.
    const ModalWatcher watcher({UseFileDialog(seen, {}, window)});
    QWidget* button = WidgetOf(*(Form1->*c.button));
    button->setFocus();
    c.press(*button);

    EXPECT_EQ(watcher.Handled(), 1);
    EXPECT_FALSE(watcher.TimedOut());
    EXPECT_EQ(seen.title, c.title);
    // The form's "Text|*.txt" must arrive in Qt's own notation, "Text (*.txt)", and the extension
    // ".txt" as a suffix without its dot.
    EXPECT_EQ(seen.nameFilters, QStringList{QStringLiteral("Text (*.txt)")});
    EXPECT_EQ(seen.defaultSuffix, QStringLiteral("txt"));
    EXPECT_EQ(seen.fileName, QStringLiteral("*.txt"));
    EXPECT_EQ(seen.acceptMode, c.acceptMode);
    EXPECT_EQ(seen.fileMode, QFileDialog::AnyFile); // neither insists on an existing file
    // This follows the option and not the kind of dialog: the Open dialog has ofOverwritePrompt
    // set as well, so true is expected there too.
    EXPECT_EQ(seen.confirmsOverwrite, c.options.Contains(ofOverwritePrompt));
    EXPECT_TRUE(seen.ownedByTheForm);
    EXPECT_EQ(settings.FileName, UnicodeString("*.txt")); // cancelled: unchanged
}

void Click(QWidget& button) {
    QTest::mouseClick(&button, Qt::LeftButton);
}
void PressSpace(QWidget& button) {
    QTest::keyClick(&button, Qt::Key_Space);
}
void PressReturn(QWidget& button) {
    QTest::keyClick(&button, Qt::Key_Return);
}

INSTANTIATE_TEST_SUITE_P(
    MainForm, FileDialogTest,
    ::testing::Values(DialogCase{"SaveByMouse",
                                 &TForm1::ButtonSave,
                                 []() -> TOpenDialog* { return Form1->SaveDialog1; },
                                 Click,
                                 QStringLiteral("The CAPTION of the Save Dialog"),
                                 QFileDialog::AcceptSave,
                                 {ofOverwritePrompt}},
                      DialogCase{"SaveBySpace",
                                 &TForm1::ButtonSave,
                                 []() -> TOpenDialog* { return Form1->SaveDialog1; },
                                 PressSpace,
                                 QStringLiteral("The CAPTION of the Save Dialog"),
                                 QFileDialog::AcceptSave,
                                 {ofOverwritePrompt}},
                      DialogCase{"OpenByMouse",
                                 &TForm1::ButtonOpen,
                                 []() -> TOpenDialog* { return Form1->OpenDialog1; },
                                 Click,
                                 QStringLiteral("The CAPTION of the Open Dialog"),
                                 QFileDialog::AcceptOpen,
                                 {ofOverwritePrompt, ofEnableSizing}},
                      DialogCase{"OpenByReturn",
                                 &TForm1::ButtonOpen,
                                 []() -> TOpenDialog* { return Form1->OpenDialog1; },
                                 PressReturn,
                                 QStringLiteral("The CAPTION of the Open Dialog"),
                                 QFileDialog::AcceptOpen,
                                 {ofOverwritePrompt, ofEnableSizing}}),
    qttest::CaseName());

// Save and Open through the real dialogs: the table is written, read back into the memo,
// and the next dialog offers the name chosen last.
TEST_F(MainWindowTest, SaveThenOpenRoundTripsThroughTheDialogs) {
    // A new, empty folder, so the first Save meets no existing table.txt and no overwrite
    // question. It is removed with its contents when the test ends.
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = QDir(folder.path()).absoluteFilePath(QStringLiteral("table.txt"));
    QWidget& save = *WidgetOf(*Form1->ButtonSave);
    QWidget& open = *WidgetOf(*Form1->ButtonOpen);

    SeenDialog first;
    SeenDialog again;
    SeenDialog opened;
    {
        // One action for each dialog, in the order of the clicks below. The three records are
        // declared outside this block, so they outlive the watcher and can be read after it.
        const ModalWatcher watcher({UseFileDialog(first, path, window),
                                    UseFileDialog(again, {}, window),
                                    UseFileDialog(opened, path, window)});
        Click(save); // a full path typed: written there, with nothing else to ask
        Click(save); // shows the last name in its folder; cancelled
        Click(open);
        EXPECT_EQ(watcher.Handled(), 3);
        EXPECT_EQ(watcher.Unexpected(), 0);
    }
    EXPECT_TRUE(QFileInfo::exists(path));
    // Read after the second, cancelled Save, so this also shows that cancelling kept the full path
    // chosen before.
    EXPECT_EQ(Form1->SaveDialog1->FileName, UnicodeString(path.toStdString()));
    EXPECT_EQ(again.fileName, QStringLiteral("table.txt"));
    // Compared as QDir objects, since the same folder may be spelled in two ways, for example
    // through a symbolic link.
    EXPECT_EQ(QDir(again.directory), QDir(folder.path()));
    EXPECT_EQ(Form1->Memo1->Lines->Count(), 17);
    // Strings counts from 0, so index 1 is the second sentence, the one for 2: 2 * 2 = 4 and 2 * 2
    // * 2 = 8.
    EXPECT_EQ(Form1->Memo1->Lines->Strings(1), UnicodeString("2 squared is 4.  2 cubed is 8."));
}

} // namespace
