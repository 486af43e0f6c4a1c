// A user whose locale is German (the test run makes the locale, see CMakeLists.txt): Qt's own
// texts, in the file dialog, its question and the error box's button, are German; the
// program's own texts stay exactly as they are.
#include "FileDialogActions.h"
#include "ProgramWindowFixture.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace filedemo::test {
namespace {

using qttest::ModalWatcher;

std::string Text(const QString& text) {
    return text.toStdString();
}

class GermanUserTest : public ProgramWindowTest {
protected:
    void SetUp() override {
        // The C library found the locale that the test run made: the system speaks German.
        const char* messages = std::setlocale(LC_MESSAGES, nullptr);
        ASSERT_STREQ(messages, "de_DE.UTF-8");
        ProgramWindowTest::SetUp();
    }
};

// The texts of the file dialog's own widgets, as shown.
struct DialogTexts {
    std::string title;
    std::string nameLabel;
    std::vector<std::string> buttons;
};

ModalWatcher::Action ReadDialogThenChoose(DialogTexts& seen, const QString& path) {
    return [&seen, path](QWidget& modal) {
        if (auto* dialog = qobject_cast<QFileDialog*>(&modal)) {
            seen.title = Text(dialog->windowTitle());
            if (const auto* label = dialog->findChild<QLabel*>(QStringLiteral("fileNameLabel"))) {
                seen.nameLabel = Text(label->text());
            }
            if (const auto* box =
                    dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))) {
                for (const QAbstractButton* button : box->buttons()) {
                    seen.buttons.push_back(Text(button->text()));
                }
            }
        }
        ChooseFile(path)(modal);
    };
}

// The texts of a message box, as shown, before one of its buttons is pressed.
struct BoxTexts {
    std::string title;
    std::string text;
    std::vector<std::string> buttons;
};

ModalWatcher::Action ReadBoxThenPress(BoxTexts& seen, QMessageBox::StandardButton press) {
    return [&seen, press](QWidget& modal) {
        auto& box = dynamic_cast<QMessageBox&>(modal);
        seen.title = Text(box.windowTitle());
        seen.text = Text(box.text());
        for (const QAbstractButton* button : box.buttons()) {
            seen.buttons.push_back(Text(button->text()));
        }
        box.button(press)->click();
    };
}

TEST_F(GermanUserTest, SaveDialogAndItsQuestionSpeakGermanAndTheMemoStaysAsItIs) {
    WriteBytes(File("table.txt"), "an older table\r\n");
    const QString path = ToQString(File("table.txt"));
    DialogTexts saveDialog;
    DialogTexts openDialog;
    BoxTexts question;
    {
        const ModalWatcher watcher({ReadDialogThenChoose(saveDialog, path),
                                    ReadBoxThenPress(question, QMessageBox::Yes),
                                    ReadDialogThenChoose(openDialog, path)});
        Click(SaveButton());
        Click(OpenButton());
        ExpectPlayedOut(watcher, 3);
    }

    EXPECT_EQ(saveDialog.title, "The CAPTION of the Save Dialog");
    EXPECT_EQ(saveDialog.nameLabel, "Datei&name:");
    EXPECT_EQ(saveDialog.buttons, (std::vector<std::string>{"S&peichern", "Abbrechen"}));
    EXPECT_EQ(openDialog.title, "The CAPTION of the Open Dialog");
    EXPECT_EQ(openDialog.buttons, (std::vector<std::string>{"&Öffnen", "Abbrechen"}));

    EXPECT_EQ(question.title, "The CAPTION of the Save Dialog");
    EXPECT_EQ(question.text,
              "Die Datei table.txt existiert bereits.\nSoll sie überschrieben werden?");
    EXPECT_EQ(question.buttons, (std::vector<std::string>{"&Ja", "&Nein"}));

    EXPECT_EQ(ReadBytes(File("table.txt")), TableBytes);
    ASSERT_TRUE(WaitForMemoLines(RowsPerTable));
    EXPECT_EQ(Memo().toPlainText(), OpenedTableText(1));
}

TEST_F(GermanUserTest, ErrorBoxKeepsTheProgramsTextWithTheSystemsReasonInGerman) {
    const QString path = ToQString(File("missing/table.txt"));
    BoxTexts error;
    {
        const ModalWatcher watcher({ChooseFile(path), ReadBoxThenPress(error, QMessageBox::Ok)});
        Click(SaveButton());
        ExpectPlayedOut(watcher, 2);
    }
    EXPECT_EQ(error.text,
              Text(QStringLiteral("Could not save \"%1\": Datei oder Verzeichnis nicht gefunden.")
                       .arg(path)));
    EXPECT_EQ(error.buttons, std::vector<std::string>{"OK"});
}

} // namespace
} // namespace filedemo::test
