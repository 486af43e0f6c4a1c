// filedemo.exe's keys as a person presses them on the keyboard (the system's input, not
// messages posted to a window): Enter presses the push button that has the focus, from the
// start, and Escape closes nothing, also in the memo (a multi-line EDIT control in a dialog
// would post WM_CLOSE to its parent).
#include "Driver.h"

#include <gtest/gtest.h>

#include <string>

namespace driver {
namespace {

LONG_PTR ButtonType(HWND button) {
    return ::GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK;
}

TEST(KeyboardTest, EnterPressesTheFocusedButtonAndEscapeClosesNothing) {
    FileDemo program;
    program.Activate();
    auto focusReaches = [&program](HWND control) {
        return WaitUntil([&] { return program.Focus() == control || !program.Running(); }) &&
               program.Focus() == control;
    };
    ASSERT_TRUE(focusReaches(program.SaveButton()));

    struct ButtonCase {
        HWND button;
        const wchar_t* dialogTitle;
        HWND next; // in tab order
    };
    for (const ButtonCase& c : {ButtonCase{program.SaveButton(), SaveTitle, program.OpenButton()},
                                ButtonCase{program.OpenButton(), OpenTitle, program.Memo()}}) {
        SCOPED_TRACE(Narrow(TextOf(c.button)));
        // The focused push button is the default one, and shows it; the other one is not.
        EXPECT_EQ(ButtonType(c.button), BS_DEFPUSHBUTTON);
        const HWND other =
            c.button == program.SaveButton() ? program.OpenButton() : program.SaveButton();
        EXPECT_EQ(ButtonType(other), BS_PUSHBUTTON);

        PressKeys({VK_RETURN});
        const HWND dialog = WaitForOwnedDialog(program.Main(), c.dialogTitle);
        Click(::GetDlgItem(dialog, IDCANCEL));
        WaitUntilGone(dialog);
        program.WaitUntilIdle();
        ASSERT_TRUE(focusReaches(c.button));

        // Escape on the button changes nothing; the Tab after it moves on.
        PressKeys({VK_ESCAPE, VK_TAB});
        ASSERT_TRUE(focusReaches(c.next)) << "the program ended: " << !program.Running();
    }

    // In the memo, Escape between typed characters: the text stays, and so does the program.
    const std::wstring typed = L"My notes";
    TypeOnKeyboard(typed);
    PressKeys({VK_ESCAPE});
    TypeOnKeyboard(L"!");
    EXPECT_TRUE(
        WaitUntil([&] { return !program.Running() || TextOf(program.Memo()) == typed + L"!"; }));
    ASSERT_TRUE(program.Running()) << "Escape in the memo ended the program";
    EXPECT_EQ(TextOf(program.Memo()), typed + L"!");
    EXPECT_EQ(ButtonType(program.SaveButton()), BS_PUSHBUTTON);
    EXPECT_EQ(ButtonType(program.OpenButton()), BS_PUSHBUTTON);
    EXPECT_EQ(program.Close(), 0U);
}

} // namespace
} // namespace driver
