// The fixture of the end-to-end tests: the program's main form shown through the Qt back end,
// its real widgets, and a fresh folder for the files.
#pragma once

#include "EventLoop.h"
#include "ModalWatcher.h"
#include "TableText.h"
#include "TempDir.h"
#include "Unit1.h"
#include "components/TApplication.h"
#include "components/qt/WidgetOf.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace filedemo::test {

// The text the memo widget shows after `opens` Opens of the table: 17 sentences per Open,
// each line ended by a line break.
inline QString OpenedTableText(int opens) {
    QString once;
    for (const std::string& sentence : TableSentences()) {
        once += QString::fromStdString(sentence) + QLatin1Char('\n');
    }
    return once.repeated(opens);
}

inline QString ToQString(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

inline QString ToQString(const UnicodeString& text) {
    return QString::fromStdU16String(std::u16string(text.view()));
}

// Every action was used, no other window came up, and nothing timed out.
inline void ExpectPlayedOut(const qttest::ModalWatcher& watcher, int actions) {
    EXPECT_EQ(watcher.Handled(), actions);
    EXPECT_EQ(watcher.Unexpected(), 0);
    EXPECT_FALSE(watcher.TimedOut());
}

class ProgramWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application->CreateForm(&Form1);
        Form1->Show();
        window_ = components::qt::WindowOf(*Form1);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    }
    void TearDown() override {
        Application->DestroyComponents();
        Form1 = nullptr;
    }

    [[nodiscard]] static QPushButton& SaveButton() {
        return WidgetAs<QPushButton>(*Form1->ButtonSave);
    }
    [[nodiscard]] static QPushButton& OpenButton() {
        return WidgetAs<QPushButton>(*Form1->ButtonOpen);
    }
    [[nodiscard]] static QPlainTextEdit& Memo() { return WidgetAs<QPlainTextEdit>(*Form1->Memo1); }

    // The user clicks the button; returns once its command is done.
    static void Click(QPushButton& button) { QTest::mouseClick(&button, Qt::LeftButton); }

    // Waits until the memo widget holds `lines` lines (each ended by a paragraph break).
    static bool WaitForMemoLines(std::size_t lines) {
        return qttest::WaitFor([lines] {
            return static_cast<std::size_t>(Memo().document()->blockCount()) == lines + 1;
        });
    }

    // A file in the test's folder.
    [[nodiscard]] std::filesystem::path File(const char* name) const { return dir_.path() / name; }

    TempDir dir_;
    QWidget* window_ = nullptr;

private:
    template <class Widget> static Widget& WidgetAs(const TControl& control) {
        auto* widget = qobject_cast<Widget*>(components::qt::WidgetOf(control));
        if (widget == nullptr) {
            throw std::logic_error("the control has no widget of the expected class");
        }
        return *widget;
    }
};

} // namespace filedemo::test
