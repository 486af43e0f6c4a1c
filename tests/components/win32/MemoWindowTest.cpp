// The Win32 memo in the test's own process: lines are what CR LF separates, not the rows that
// word wrap shows, and appending goes on past the EDIT control's default text limit.
#include "MemoAppendCases.h"
#include "Unit1.h"
#include "components/TApplication.h"
#include "components/win32/ChildWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each test gets a fresh Form1. The helpers reach its memo two ways, through the component's Lines
// and through the EDIT window itself, so a test can write by one and check by the other.
class MemoWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application->Initialize();
        Application->CreateForm(&Form1);
    }
    void TearDown() override { Application->DestroyComponents(); }

    static TStrings& Lines() { return *Form1->Memo1->Lines; }
    // Ask for the handle at each use and don't keep it: new scroll bars can make the memo's window
    // anew.
    static HWND Edit() {
        return dynamic_cast<components::win32::ChildWindow&>(*Form1->Memo1->Peer()).Handle();
    }
    static std::wstring Text() {
        // The length leaves out the terminating null, hence the extra place; the resize then cuts
        // it off. "kept\r\n" needs 7 places and ends as 6 characters.
        std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(Edit())) + 1, L'\0');
        text.resize(static_cast<std::size_t>(
            ::GetWindowTextW(Edit(), text.data(), static_cast<int>(text.size()))));
        return text;
    }
};

TEST_F(MemoWindowTest, EmptyMemoHasNoLines) {
    EXPECT_EQ(Lines().Count(), 0);
    EXPECT_THROW((void)Lines().Strings(0), std::out_of_range);
}

TEST_F(MemoWindowTest, AppendedLinesEndWithCrLf) {
    Lines().Append("3 squared is 9.  3 cubed is 27.");
    Lines().Append("");
    Lines().Append("\u6570\u5b57");
    // The empty line shows as two CR LF in a row. The last CR LF ends the third line and does not
    // open a fourth.
    EXPECT_EQ(Text(), L"3 squared is 9.  3 cubed is 27.\r\n\r\n\u6570\u5b57\r\n");
    ASSERT_EQ(Lines().Count(), 3);
    EXPECT_EQ(Lines().Strings(1), UnicodeString(""));
    EXPECT_EQ(Lines().Strings(2), UnicodeString("\u6570\u5b57"));
}

TEST_F(MemoWindowTest, LongLineWrapsOnScreenButStaysOneLine) {
    const UnicodeString longLine(std::string(400, 'x'));
    Lines().Append(longLine);
    Lines().Append("after");
    EXPECT_GT(::SendMessageW(Edit(), EM_GETLINECOUNT, 0, 0), 2); // rows on the screen
    ASSERT_EQ(Lines().Count(), 2);
    EXPECT_EQ(Lines().Strings(0), longLine);
    EXPECT_EQ(Lines().Strings(1), UnicodeString("after"));
}

TEST_F(MemoWindowTest, AppendingGoesPastTheDefaultTextLimit) {
    // 40,000 characters: past the EDIT control's default limit of about 30,000.
    const UnicodeString line(std::string(79, 'y'));
    // Each append adds 79 characters and CR LF, so 500 of them make 40,500.
    constexpr int Count = 500;
    for (int i = 0; i < Count; ++i) {
        Lines().Append(line);
    }
    Lines().Append("last");
    ASSERT_EQ(Lines().Count(), Count + 1);
    EXPECT_EQ(Lines().Strings(Count), UnicodeString("last"));
}

TEST_F(MemoWindowTest, ChangingScrollBarsKeepsTheText) {
    Lines().Append("kept");
    Form1->Memo1->SetScrollBars(ssBoth);
    EXPECT_TRUE(::GetWindowLongPtrW(Edit(), GWL_STYLE) & WS_HSCROLL);
    EXPECT_EQ(Text(), L"kept\r\n");
    Form1->Memo1->SetScrollBars(ssVertical);
    EXPECT_FALSE(::GetWindowLongPtrW(Edit(), GWL_STYLE) & WS_HSCROLL);
    EXPECT_EQ(Lines().Count(), 1);
}

// Typing goes through the control's own keyboard handling: Return is a WM_CHAR of CR.
void TypeAtEnd(HWND edit, const std::string& text) {
    // Equal start and end put the caret behind the last character with nothing selected, so typing
    // replaces no text.
    const auto end = static_cast<WPARAM>(::GetWindowTextLengthW(edit));
    ::SendMessageW(edit, EM_SETSEL, end, static_cast<LPARAM>(end));
    // Each byte goes as a character of its own, so the text must be ASCII.
    for (const char c : text) {
        ::SendMessageW(edit, WM_CHAR, c == '\n' ? WPARAM{'\r'} : static_cast<WPARAM>(c), 0);
    }
}

class MemoLines : public MemoWindowTest, public ::testing::WithParamInterface<memocases::Case> {};

TEST_P(MemoLines, ReadBackAfterTypingAndAppending) {
    // The steps share one memo, so an append meets whatever the typing before it left at the end.
    for (const memocases::Step& step : GetParam().steps) {
        if (step.kind == memocases::Step::Type) {
            TypeAtEnd(Edit(), step.text);
        } else {
            Lines().Append(UnicodeString(step.text));
        }
    }
    std::vector<std::string> lines;
    for (int i = 0; i < Lines().Count(); ++i) {
        lines.push_back(Lines().Strings(i).ToUtf8());
    }
    // Comparing whole vectors also catches a missing or surplus line.
    EXPECT_EQ(lines, GetParam().lines);
}

// gtest needs the names from CaseName to be unique.
INSTANTIATE_TEST_SUITE_P(Cases, MemoLines, ::testing::ValuesIn(memocases::Cases()),
                         memocases::CaseName);

} // namespace
