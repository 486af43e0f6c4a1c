// The lines of a memo on the null back end: after typing and appending, and before the memo
// has a window.
#include "MemoAppendCases.h"
#include "TestForm.h"

#include <string>
#include <vector>

namespace {

using namespace testform;

std::vector<std::string> LinesOf(const TStrings& lines) {
    std::vector<std::string> text;
    text.reserve(static_cast<std::size_t>(lines.Count()));
    for (int i = 0; i < lines.Count(); ++i) {
        text.push_back(lines.Strings(i).ToUtf8());
    }
    return text;
}

class MemoLines : public FormTest, public ::testing::WithParamInterface<memocases::Case> {};

TEST_P(MemoLines, ReadBackAfterTypingAndAppending) {
    Describe(FullForm());
    Application->CreateForm(&TestForm);
    TMemo& memo = *TestForm->Memo1;
    for (const memocases::Step& step : GetParam().steps) {
        if (step.kind == memocases::Step::Type) {
            components::null::Type(memo, UnicodeString(step.text));
        } else {
            memo.Lines->Append(UnicodeString(step.text));
        }
    }
    EXPECT_EQ(LinesOf(*memo.Lines), GetParam().lines);
    EXPECT_THROW((void)memo.Lines->Strings(memo.Lines->Count()), std::out_of_range);
}

INSTANTIATE_TEST_SUITE_P(Cases, MemoLines, ::testing::ValuesIn(memocases::Cases()),
                         memocases::CaseName);

// A memo that is not on a form yet keeps its lines and shows them once it has a window.
TEST_F(FormTest, MemoLinesAddedBeforeItHasAWindowAreKept) {
    TMemo memo(nullptr);
    memo.Lines->Append("first");
    memo.Lines->Append("");
    ASSERT_EQ(memo.Peer(), nullptr);
    EXPECT_EQ(LinesOf(*memo.Lines), (std::vector<std::string>{"first", ""}));

    Describe(FullForm());
    Application->CreateForm(&TestForm);
    memo.SetParent(TestForm);
    ASSERT_NE(memo.Peer(), nullptr);
    memo.Lines->Append("last");
    EXPECT_EQ(LinesOf(*memo.Lines), (std::vector<std::string>{"first", "", "last"}));
    memo.SetParent(nullptr);
}

} // namespace
