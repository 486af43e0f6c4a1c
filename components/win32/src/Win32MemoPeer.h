// Win32MemoPeer: a multi-line, word-wrapping, editable EDIT control without a text limit.
#pragma once

#include "components/win32/ChildWindow.h"

namespace components::win32 {

class Win32MemoPeer final : public ChildPeer<backend::MemoPeer> {
public:
    explicit Win32MemoPeer(Win32FormPeer& form);

    // Paragraphs are the text between CR LF pairs, not the rows that word wrap shows.
    [[nodiscard]] int ParagraphCount() const override;
    [[nodiscard]] UnicodeString Paragraph(int index) const override;
    [[nodiscard]] bool EndsInsideParagraph() const override;
    void AppendText(const UnicodeString& text) override;
    void SetScrollBars(TScrollStyle scrollBars) override;

private:
    // Lifts the text limit and gives the memo the form's keys: after every (re)creation.
    void SetUpEdit();
};

} // namespace components::win32
