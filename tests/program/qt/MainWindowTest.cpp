// The main form's window on Qt: each control is its component's widget at the component's
// place, the layout stays put when the window is resized, Tab goes through the controls in
// their order, the memo wraps under a vertical scroll bar, and each button shows its dialog
// with that dialog component's settings. The designed values themselves are checked once, by
// tests/program/MainFormTest.cpp against the form's description.
#include "CaseName.h"
#include "ProgramWindowFixture.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QScrollBar>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace filedemo::test {
namespace {

using components::qt::WidgetOf;
using qttest::ModalWatcher;

using MainWindowTest = ProgramWindowTest;

TEST_F(MainWindowTest, WindowShowsTheFormsCaptionFontAndColour) {
    EXPECT_TRUE(window_->isWindow());
    EXPECT_EQ(window_->windowTitle(), ToQString(Form1->Caption()));
    // The font's character height in pixels, whatever family stands in for the designed one.
    EXPECT_EQ(window_->font().pixelSize(), -Form1->Font->Height());
    // An empty corner of the window shows the system's button face colour.
    const QImage image = window_->grab().toImage();
    EXPECT_EQ(image.pixelColor(4, image.height() - 4),
              QApplication::palette().color(QPalette::Button));
}

TEST_F(MainWindowTest, EachControlIsItsComponentsWidgetAndStaysWhenTheWindowIsResized) {
    ASSERT_EQ(Form1->Controls().size(), 3U);
    auto place = [](const TControl& c) { return QRect(c.Left(), c.Top(), c.Width(), c.Height()); };
    for (const TControl* control : Form1->Controls()) {
        SCOPED_TRACE(control->Name());
        QWidget* widget = WidgetOf(*control);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->parentWidget(), window_);
        EXPECT_TRUE(widget->isVisible());
        EXPECT_EQ(widget->geometry(), place(*control));
        if (const auto* button = dynamic_cast<const TButton*>(control)) {
            ASSERT_NE(qobject_cast<QPushButton*>(widget), nullptr);
            EXPECT_EQ(qobject_cast<QPushButton*>(widget)->text(), ToQString(button->Caption()));
        } else {
            EXPECT_NE(qobject_cast<QPlainTextEdit*>(widget), nullptr);
        }
    }
    for (const QSize size : {QSize(600, 500), QSize(200, 150)}) {
        window_->resize(size);
        ASSERT_TRUE(qttest::WaitFor([&] { return window_->size() == size; }));
        for (const TControl* control : Form1->Controls()) {
            EXPECT_EQ(WidgetOf(*control)->geometry(), place(*control)) << control->Name();
        }
    }
}

// Presses Tab and checks where the focus lands, in the widgets and in the form's view.
void ExpectTabGoesThrough(const std::initializer_list<TControl*>& controls) {
    for (TControl* next : controls) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), WidgetOf(*next)) << next->Name();
        EXPECT_EQ(Form1->ActiveControl(), next) << next->Name();
    }
}

TEST_F(MainWindowTest, TabMovesTheFocusFromSaveToOpenToTheMemoAndBack) {
    EXPECT_EQ(QApplication::focusWidget(), WidgetOf(*Form1->ButtonSave));
    EXPECT_EQ(Form1->ActiveControl(), Form1->ButtonSave);
    ExpectTabGoesThrough({Form1->ButtonOpen, Form1->Memo1, Form1->ButtonSave});

    // A new TabOrder for the memo (0, after Save's 0 as it came later) reverses the cycle.
    Form1->Memo1->SetTabOrder(0);
    ExpectTabGoesThrough({Form1->Memo1, Form1->ButtonOpen, Form1->ButtonSave});
}

TEST_F(MainWindowTest, MemoIsEmptyEditableAndWrapsWithAVerticalScrollBarOnly) {
    QPlainTextEdit& memo = Memo();
    EXPECT_EQ(Form1->Memo1->Lines->Count(), 0);
    EXPECT_FALSE(memo.isReadOnly());
    EXPECT_TRUE(memo.verticalScrollBar()->isVisible()); // even with nothing to scroll
    EXPECT_FALSE(memo.horizontalScrollBar()->isVisible());

    // A line longer than the memo is wide wraps onto several rows and stays one line.
    const QString words = QStringLiteral("a few words to fill the row ").repeated(4);
    memo.setFocus();
    QTest::keyClicks(&memo, words);
    EXPECT_EQ(Form1->Memo1->Lines->Count(), 1);
    EXPECT_GT(memo.document()->firstBlock().layout()->lineCount(), 1);
    EXPECT_FALSE(memo.horizontalScrollBar()->isVisible());
}

// What a file dialog showed, read while it was open; then it is cancelled.
struct DialogSettings {
    QString title;
    QStringList nameFilters;
    QString defaultSuffix;
    QString fileName;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    bool confirmsOverwrite = false;
    bool ownedByTheForm = false;
};

ModalWatcher::Action ReadAndCancel(DialogSettings& seen, const QWidget* formWindow) {
    return [&seen, formWindow](QWidget& modal) {
        auto& dialog = dynamic_cast<QFileDialog&>(modal);
        const auto* nameField = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        seen = {dialog.windowTitle(),
                dialog.nameFilters(),
                dialog.defaultSuffix(),
                nameField != nullptr ? nameField->text() : QString(),
                dialog.acceptMode(),
                dialog.fileMode(),
                !dialog.testOption(QFileDialog::DontConfirmOverwrite),
                dialog.parentWidget() == formWindow && dialog.isModal()};
        dialog.reject();
    };
}

struct DialogCase {
    const char* name;
    bool save; // the Save button, else the Open button
    std::function<void(QWidget&)> press;
    QFileDialog::AcceptMode acceptMode;
};

void PrintTo(const DialogCase& c, std::ostream* out) {
    *out << c.name;
}

class ButtonShowsItsDialog : public ProgramWindowTest,
                             public ::testing::WithParamInterface<DialogCase> {};

// The mouse, Space and Return each press the button; the dialog carries its component's
// settings, owned by the form's window, and a cancel leaves its file name as it was.
TEST_P(ButtonShowsItsDialog, WithTheDialogComponentsSettings) {
    const DialogCase& c = GetParam();
    const TOpenDialog& settings = c.save ? *Form1->SaveDialog1 : *Form1->OpenDialog1;
    DialogSettings seen;
    const ModalWatcher watcher({ReadAndCancel(seen, window_)});
    QWidget& button = c.save ? SaveButton() : OpenButton();
    button.setFocus();
    c.press(button);

    EXPECT_EQ(watcher.Handled(), 1);
    EXPECT_FALSE(watcher.TimedOut());
    EXPECT_EQ(seen.title, ToQString(settings.Title));
    EXPECT_EQ(seen.nameFilters, QStringList{QStringLiteral("Text (*.txt)")}); // "Text|*.txt"
    EXPECT_EQ(QLatin1Char('.') + seen.defaultSuffix, ToQString(settings.DefaultExt));
    EXPECT_EQ(seen.fileName, ToQString(settings.FileName));
    EXPECT_EQ(seen.acceptMode, c.acceptMode);
    EXPECT_EQ(seen.fileMode, QFileDialog::AnyFile); // neither insists on an existing file
    EXPECT_EQ(seen.confirmsOverwrite, settings.Options.Contains(ofOverwritePrompt));
    EXPECT_TRUE(seen.ownedByTheForm);
    EXPECT_EQ(settings.FileName, UnicodeString("*.txt")); // cancelled: unchanged
}

void MouseClick(QWidget& button) {
    QTest::mouseClick(&button, Qt::LeftButton);
}
void PressSpace(QWidget& button) {
    QTest::keyClick(&button, Qt::Key_Space);
}
void PressReturn(QWidget& button) {
    QTest::keyClick(&button, Qt::Key_Return);
}

INSTANTIATE_TEST_SUITE_P(
    Presses, ButtonShowsItsDialog,
    ::testing::Values(DialogCase{"SaveByMouse", true, MouseClick, QFileDialog::AcceptSave},
                      DialogCase{"SaveBySpace", true, PressSpace, QFileDialog::AcceptSave},
                      DialogCase{"OpenByMouse", false, MouseClick, QFileDialog::AcceptOpen},
                      DialogCase{"OpenByReturn", false, PressReturn, QFileDialog::AcceptOpen}),
    qttest::CaseName());

} // namespace
} // namespace filedemo::test
