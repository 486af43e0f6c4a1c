// The lines of the Qt memo after a person typed into it and the program appended, and a memo
// of tens of thousands of lines.
#include "MemoAppendCases.h"
#include "MemoForm.h"
#include "components/TApplication.h"
#include "components/qt/WidgetOf.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Types the text at the end of the memo, key by key, with Return for each "\n".
void TypeAtEnd(QPlainTextEdit& edit, const std::string& text) {
    edit.moveCursor(QTextCursor::End);
    for (const char c : text) {
        if (c == '\n') {
            QTest::keyClick(&edit, Qt::Key_Return);
        } else {
            QTest::keyClicks(&edit, QString(QLatin1Char(c)));
        }
    }
}

class MemoTest : public ::testing::Test {
protected:
    void TearDown() override { Application->DestroyComponents(); }
};

class MemoLines : public MemoTest, public ::testing::WithParamInterface<memocases::Case> {};

TEST_P(MemoLines, ReadBackAfterTypingAndAppending) {
    TMemoForm* form = nullptr;
    Application->CreateForm(&form);
    form->Show();
    auto& edit = *qobject_cast<QPlainTextEdit*>(components::qt::WidgetOf(*form->Memo1));
    for (const memocases::Step& step : GetParam().steps) {
        if (step.kind == memocases::Step::Type) {
            TypeAtEnd(edit, step.text);
        } else {
            form->Memo1->Lines->Append(UnicodeString(step.text));
        }
    }
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(form->Memo1->Lines->Count()));
    for (int i = 0; i < form->Memo1->Lines->Count(); ++i) {
        lines.push_back(form->Memo1->Lines->Strings(i).ToUtf8());
    }
    EXPECT_EQ(lines, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, MemoLines, ::testing::ValuesIn(memocases::Cases()),
                         memocases::CaseName);

// Tens of thousands of lines: all kept, the end stays in view, and the memo still paints and
// takes typing.
TEST_F(MemoTest, TakesTensOfThousandsOfLines) {
    TMemoForm* form = nullptr;
    Application->CreateForm(&form);
    form->Show();
    auto& edit = *qobject_cast<QPlainTextEdit*>(components::qt::WidgetOf(*form->Memo1));
    TStrings& lines = *form->Memo1->Lines;
    constexpr int Count = 50'000;
    for (int i = 0; i < Count; ++i) {
        lines.Append(UnicodeString(i) + " squared is something.");
    }
    EXPECT_EQ(lines.Count(), Count);
    EXPECT_EQ(lines.Strings(Count - 1), UnicodeString(Count - 1) + " squared is something.");
    const QScrollBar& scrollBar = *edit.verticalScrollBar();
    EXPECT_GT(scrollBar.maximum(), 0);
    EXPECT_EQ(scrollBar.value(), scrollBar.maximum());
    EXPECT_FALSE(components::qt::WindowOf(*form)->grab().isNull());
    TypeAtEnd(edit, "typed");
    EXPECT_EQ(lines.Count(), Count + 1);
    EXPECT_EQ(lines.Strings(Count), UnicodeString("typed"));
}

} // namespace
