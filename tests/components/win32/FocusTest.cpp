// The focus comes back to the control that had it when an error box or a file dialog of the
// form closes, also when that control's window was made anew while the box was up.
#include "Unit1.h"
#include "components/Exception.h"
#include "components/TApplication.h"
#include "components/win32/ChildWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

HWND WindowOf(const TControl& control) {
    return dynamic_cast<components::win32::ChildWindow&>(*control.Peer()).Handle();
}

// Handles the messages that have arrived until the condition holds or the time is up.
template <class Condition> bool PumpUntil(Condition condition) {
    const auto deadline = Clock::now() + 10s;
    while (!condition()) {
        if (Clock::now() >= deadline) {
            return false;
        }
        MSG message{};
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        ::Sleep(10);
    }
    return true;
}

// What the test does while the box is up, and how it answers the box. A thread timer runs it:
// the box's own message loop dispatches the timer's messages.
struct WhileUp {
    std::function<void()> action;
    WPARAM answer = IDCANCEL;
    bool done = false;
};
WhileUp whileUp;

BOOL CALLBACK AnswerIfBox(HWND window, LPARAM /*unused*/) {
    wchar_t className[16]{};
    ::GetClassNameW(window, className, static_cast<int>(std::size(className)));
    if (whileUp.done || std::wstring_view(className) != L"#32770" ||
        ::IsWindowVisible(window) == FALSE) {
        return TRUE;
    }
    whileUp.done = true;
    if (whileUp.action) {
        whileUp.action();
    }
    ::PostMessageW(window, WM_COMMAND, whileUp.answer, 0);
    return FALSE;
}

void CALLBACK AnswerBox(HWND /*window*/, UINT /*message*/, UINT_PTR timer, DWORD /*time*/) {
    ::EnumThreadWindows(::GetCurrentThreadId(), &AnswerIfBox, 0);
    if (whileUp.done) {
        ::KillTimer(nullptr, timer);
    }
}

enum class Box { Error, SaveDialog };

struct FocusCase {
    const char* name;
    Box box;
    TControl& (*control)();
    bool remakeMemoWhileUp; // the memo's window is made anew (new scroll bars) meanwhile
};

class FocusAfterBox : public ::testing::TestWithParam<FocusCase> {
protected:
    void SetUp() override {
        // A main form that an earlier test destroyed asked the message loop to end. No loop
        // runs here, and the box would take the request as its own and end at once.
        MSG quit{};
        ::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        Application->Initialize();
        Application->CreateForm(&Form1);
        Form1->Show();
    }
    void TearDown() override {
        whileUp = {};
        Application->DestroyComponents();
    }
};

TEST_P(FocusAfterBox, ReturnsToTheControlThatHadIt) {
    const FocusCase& param = GetParam();
    TControl& control = param.control();
    control.SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == WindowOf(control); }));

    whileUp.answer = param.box == Box::Error ? IDOK : IDCANCEL;
    if (param.remakeMemoWhileUp) {
        whileUp.action = [] { Form1->Memo1->SetScrollBars(ssBoth); };
    }
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, &AnswerBox);
    if (param.box == Box::Error) {
        const Exception error("Could not open.");
        Application->ShowException(&error);
    } else {
        EXPECT_FALSE(Form1->SaveDialog1->Execute());
    }
    ::KillTimer(nullptr, timer);
    ASSERT_TRUE(whileUp.done) << "no box came up";

    EXPECT_TRUE(PumpUntil([&] { return ::GetFocus() == WindowOf(control); }))
        << "the focus is on " << ::GetFocus() << ", not on the control's window "
        << WindowOf(control);
}

TControl& OpenButton() {
    return *Form1->ButtonOpen;
}
TControl& Memo() {
    return *Form1->Memo1;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FocusAfterBox,
    ::testing::Values(FocusCase{"ErrorBoxButton", Box::Error, &OpenButton, false},
                      FocusCase{"ErrorBoxMemo", Box::Error, &Memo, false},
                      FocusCase{"ErrorBoxMemoMadeAnew", Box::Error, &Memo, true},
                      FocusCase{"SaveDialogButton", Box::SaveDialog, &OpenButton, false},
                      FocusCase{"SaveDialogMemoMadeAnew", Box::SaveDialog, &Memo, true}),
    [](const ::testing::TestParamInfo<FocusCase>& caseInfo) {
        return std::string(caseInfo.param.name);
    });

} // namespace
