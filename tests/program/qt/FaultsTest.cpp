// Faults end in an error box that says what happened, never in a killed or frozen window: a
// Save past the file size limit, and a message too long for one line on the screen.
#include "FileDialogActions.h"
#include "ProgramWindowFixture.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <string>
#include <sys/resource.h>
#include <vector>

namespace filedemo::test {
namespace {

using qttest::ModalWatcher;

// What the error box showed, and whether all of it fitted on the screen.
struct SeenErrorBox {
    QString text;
    bool onScreen = false;
    bool wholeTextShown = false;
};

ModalWatcher::Action ReadErrorBox(SeenErrorBox& seen) {
    return [&seen](QWidget& modal) {
        auto& box = dynamic_cast<QMessageBox&>(modal);
        seen.text = box.text();
        seen.onScreen = box.screen()->availableGeometry().contains(box.frameGeometry());
        // The text shown is the whole message, with nothing cut off at the side.
        const auto* shown = box.findChild<QTextEdit*>();
        seen.wholeTextShown = shown != nullptr && shown->isVisible() &&
                              shown->toPlainText() == box.text() &&
                              shown->document()->size().width() <= shown->viewport()->width();
        box.button(QMessageBox::Ok)->click();
    };
}

// Restores the process's file size limit when the test ends.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &original_);
        const rlimit limited{bytes, original_.rlim_max};
        set_ = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &original_); }
    [[nodiscard]] bool Set() const { return set_; }

private:
    rlimit original_{};
    bool set_ = false;
};

TEST_F(ProgramWindowTest, SavePastTheFileSizeLimitShowsFileTooLarge) {
    const QString path = ToQString(File("table.txt"));
    Memo().setFocus();
    QTest::keyClicks(&Memo(), QStringLiteral("my note"));
    SeenErrorBox seen;
    {
        const FileSizeLimit limit(100); // inside row 10
        ASSERT_TRUE(limit.Set());
        const ModalWatcher watcher({ChooseFile(path), ReadErrorBox(seen)});
        Click(SaveButton());
        EXPECT_EQ(watcher.Handled(), 2);
    }
    EXPECT_EQ(seen.text, QStringLiteral("Could not save \"%1\": File too large.").arg(path));
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(Memo().toPlainText(), QStringLiteral("my note"));
    const std::string written = ReadBytes(File("table.txt"));
    EXPECT_EQ(written, TableBytes.substr(0, written.size())); // the rows up to the limit
}

TEST_F(ProgramWindowTest, AnErrorAboutALongPathFitsOnTheScreen) {
    // Thousands of bytes of folders that do not exist, each too long for a line of its own:
    // the Save fails and names them all.
    QString path = ToQString(dir_.path());
    for (int i = 0; i < 12; ++i) {
        path += QLatin1Char('/') + QString(250, QChar(u'a' + i));
    }
    path += QStringLiteral("/table.txt");
    SeenErrorBox seen;
    {
        const ModalWatcher watcher({ChooseFile(path), ReadErrorBox(seen)});
        Click(SaveButton());
        EXPECT_EQ(watcher.Handled(), 2);
    }
    EXPECT_EQ(seen.text,
              QStringLiteral("Could not save \"%1\": No such file or directory.").arg(path));
    EXPECT_TRUE(seen.onScreen);
    EXPECT_TRUE(seen.wholeTextShown);
}

} // namespace
} // namespace filedemo::test
