// MemoWindow: a multi-line, word-wrapping, editable EDIT control without a text limit.
#pragma once

#include "ChildWindow.h"

namespace components::win32 {

class MemoWindow final : public ChildPeer<backend::MemoPeer> {
public:
    explicit MemoWindow(FormWindow& form);

    // Lines are the text between CR LF pairs, not the rows that word wrap shows: an empty
    // memo has none, and a text ending in CR LF ends with an empty line.
    [[nodiscard]] int LineCount() const override;
    [[nodiscard]] UnicodeString Line(int index) const override;
    void AppendLine(const UnicodeString& line) override;
    void SetScrollBars(TScrollStyle scrollBars) override;

private:
    // Lifts the text limit and lets Tab leave the memo: after every (re)creation.
    void SetUpEdit();
};

} // namespace components::win32
