// An exception escaping a click handler: shown in an error box (or dropped, for EAbort), and
// the message loop goes on.
#include "CaseName.h"
#include "EventLoop.h"
#include "ModalWatcher.h"
#include "ThrowingForm.h"
#include "components/TApplication.h"
#include "components/qt/WidgetOf.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace {

using qttest::ModalWatcher;
using qttest::ShownBox;
using namespace std::chrono_literals;

// Clicks a button whose handler throws, twice, while Application->Run is going, and checks what
// the user was shown. A timer plays the clicks and closes the form, a ModalWatcher answers the
// boxes, and the checks follow once Run has returned.
struct ThrowCase {
    const char* name;
    std::function<void()> handler;
    std::optional<QString> shownMessage; // none: nothing is shown
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const ThrowCase& c, std::ostream* out) {
    *out << c.name;
}

class ClickErrorsTest : public ::testing::TestWithParam<ThrowCase> {
protected:
    // Runs after a failed ASSERT too, so one case's form does not stay for the next.
    void TearDown() override { Application->DestroyComponents(); }
};

TEST_P(ClickErrorsTest, EachClickShowsTheErrorAndTheLoopGoesOn) {
    const ThrowCase& c = GetParam();
    TThrowingForm* form = nullptr;
    Application->CreateForm(&form);
    form->OnButton1 = c.handler;
    auto* button = qobject_cast<QPushButton*>(components::qt::WidgetOf(*form->Button1));
    ASSERT_NE(button, nullptr);

    std::vector<ShownBox> shown;
    // One box for each of the two clicks. For EAbort there are no answers, so a box that appears
    // counts as unexpected.
    const int expectedBoxes = c.shownMessage ? 2 : 0;
    // The copies all append to the same vector, which therefore has to outlive the watcher.
    std::vector<ModalWatcher::Action> answers(static_cast<std::size_t>(expectedBoxes),
                                              qttest::AnswerBox(shown, QMessageBox::Ok));
    const ModalWatcher watcher(std::move(answers));

    // The user clicks twice while Run's message loop is going, then closes the window.
    bool scriptDone = false;
    // Even with no delay this waits for an event loop, so it first runs inside Run.
    qttest::RunLater(0ms, [&] {
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(button, Qt::LeftButton);
        scriptDone = true;
        form->Close();
    });
    // If the script gets stuck, the form is closed; if Run goes on even so, it is ended.
    QTimer neverHang;
    // The timer repeats: the first timeout closes a form still visible, and a later one, finding
    // it hidden, ends the loop.
    QObject::connect(&neverHang, &QTimer::timeout, [&] {
        if (form->Visible()) {
            form->Close();
            return;
        }
        ADD_FAILURE() << "Run did not end when its form was closed";
        QCoreApplication::exit(1);
    });
    neverHang.start(20s);
    Application->Run();

    EXPECT_TRUE(scriptDone);
    EXPECT_EQ(form->Clicks, 2);
    EXPECT_FALSE(watcher.TimedOut());
    EXPECT_EQ(watcher.Unexpected(), 0);
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(expectedBoxes));
    const QString executableName = QFileInfo(QCoreApplication::applicationFilePath()).baseName();
    // With no message expected, the ASSERT above has left this list empty, so the empty optional
    // is not dereferenced.
    for (const ShownBox& box : shown) {
        EXPECT_EQ(box.icon, QMessageBox::Critical);
        EXPECT_EQ(box.title, executableName);
        EXPECT_EQ(box.text, *c.shownMessage);
        EXPECT_EQ(box.buttons, QMessageBox::Ok);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, ClickErrorsTest,
    ::testing::Values(ThrowCase{"Exception", [] { throw Exception("Boom"); },
                                QStringLiteral("Boom")},
                      ThrowCase{"EAbort", [] { throw EAbort("Quietly"); }, std::nullopt},
                      ThrowCase{"StdException", [] { throw std::runtime_error("Disk on fire"); },
                                QStringLiteral("Disk on fire")}),
    qttest::CaseName());

} // namespace
