// The program's start-up function on Qt: it shows the main form, and closing the window ends
// it with exit code 0.
#include "EventLoop.h"
#include "ModalWatcher.h"
#include "Unit1.h"
#include "components/TApplication.h"
#include "components/qt/WidgetOf.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

int FiledemoMain();

namespace {

using namespace std::chrono_literals;

// Closes the main form's window as the user would, once it is shown.
void CloseWhenShown(const std::shared_ptr<QPointer<QWidget>>& closed,
                    std::chrono::steady_clock::time_point deadline) {
    if (Form1 != nullptr && Form1->Visible()) {
        *closed = components::qt::WindowOf(*Form1);
        (*closed)->close();
        return;
    }
    if (std::chrono::steady_clock::now() < deadline) {
        qttest::RunLater(5ms, [closed, deadline] { CloseWhenShown(closed, deadline); });
    }
}

TEST(EntryPointTest, ClosingTheMainWindowEndsTheProgram) {
    auto closed = std::make_shared<QPointer<QWidget>>();
    qttest::RunLater(0ms, [closed] {
        CloseWhenShown(closed, std::chrono::steady_clock::now() + std::chrono::seconds(20));
    });
    const qttest::ModalWatcher noBoxes({}); // an error box would be counted, and closed
    QTimer neverHang;
    QObject::connect(&neverHang, &QTimer::timeout, [] {
        ADD_FAILURE() << "the program did not end when its main window was closed";
        QCoreApplication::exit(1);
    });
    neverHang.start(30s);

    EXPECT_EQ(FiledemoMain(), 0);

    ASSERT_FALSE(closed->isNull()) << "the main window was never shown";
    EXPECT_FALSE((*closed)->isVisible());
    EXPECT_EQ(Application->MainForm(), Form1);
    EXPECT_EQ(noBoxes.Unexpected(), 0);

    Application->DestroyComponents(); // what the real entry point does next
    EXPECT_TRUE(closed->isNull());
    EXPECT_EQ(Application->MainForm(), nullptr);
    EXPECT_EQ(Application->ComponentCount(), 0);
    Form1 = nullptr;
}

} // namespace
