// The program's start-up function built without its form description: the failure reaches
// the start-up handlers, which show it, and the program ends normally.
#include "ModalWatcher.h"
#include "Unit1.h"
#include "components/TApplication.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

#include <gtest/gtest.h>

int FiledemoMain();

namespace {

TEST(MissingFormTest, StartupShowsTheMissingDescriptionAndEnds) {
    std::vector<qttest::ShownBox> shown;
    const qttest::ModalWatcher watcher({qttest::AnswerBox(shown, QMessageBox::Ok)});

    EXPECT_EQ(FiledemoMain(), 0);

    EXPECT_EQ(Form1, nullptr);
    EXPECT_EQ(Application->MainForm(), nullptr);
    EXPECT_FALSE(watcher.TimedOut());
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0].icon, QMessageBox::Critical);
    EXPECT_EQ(shown[0].title, QFileInfo(QCoreApplication::applicationFilePath()).baseName());
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("\"TFORM1\"")));
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("missing")));
    EXPECT_EQ(shown[0].buttons, QMessageBox::Ok);
}

} // namespace
