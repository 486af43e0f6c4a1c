// The memo keeps every line: thousands of Opens in a row, each through the real Open button,
// the Open command and the real memo widget. Only the file dialog is answered without being
// shown, as thousands of real dialogs would take minutes.
#include "ProgramWindowFixture.h"
#include "components/qt/FileDialogAnswers.h"

#include <QTextBlock>

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>

namespace filedemo::test {
namespace {

using components::backend::FileDialogRequest;

TEST_F(ProgramWindowTest, TwoThousandOpensLeaveEveryLineInTheMemo) {
    constexpr int opens = 2'000;
    constexpr int lines = opens * static_cast<int>(RowsPerTable);
    WriteBytes(File("table.txt"), TableBytes);
    int asked = 0;
    const components::qt::ScopedFileDialogAnswerer answerer(
        [&](const FileDialogRequest& request) -> std::optional<UnicodeString> {
            ++asked;
            EXPECT_EQ(request.purpose, FileDialogRequest::Purpose::Open);
            return UnicodeString(File("table.txt").u16string());
        });

    for (int open = 1; open <= opens; ++open) {
        Click(OpenButton());
        // As between a user's clicks, the event loop runs: the lines reach the widget.
        ASSERT_TRUE(WaitForMemoLines(static_cast<std::size_t>(open) * RowsPerTable))
            << "Open " << open;
    }

    EXPECT_EQ(asked, opens);
    const std::vector<std::string> table = TableSentences();
    ASSERT_EQ(Form1->Memo1->Lines->Count(), lines);
    for (int i = 0; i < lines; ++i) {
        const std::string& expected = table[static_cast<std::size_t>(i) % RowsPerTable];
        ASSERT_EQ(Form1->Memo1->Lines->Strings(i).ToUtf8(), expected) << "line " << i;
    }
    // The widget's own text: one paragraph per line, and the empty one the caret waits in.
    EXPECT_EQ(Memo().document()->blockCount(), lines + 1);
    EXPECT_EQ(Memo().toPlainText(), OpenedTableText(opens));
}

} // namespace
} // namespace filedemo::test
