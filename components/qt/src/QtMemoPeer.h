// QtMemoPeer: a multi-line, editable, word-wrapping text box, a QPlainTextEdit.
#pragma once

#include "QtWidgetPeer.h"
#include "components/backend/Backend.h"

#include <QPlainTextEdit>
#include <QPointer>

namespace components::qt {

// The memo's lines are the document's paragraphs. Each line the program adds ends with a
// paragraph break, so the text ends with an empty paragraph, where the caret waits for the
// next line; that empty paragraph at the end is not a line.
class QtMemoPeer final : public backend::MemoPeer, public WidgetPeer {
public:
    QtMemoPeer(TMemo& memo, QWidget& parent);
    ~QtMemoPeer() override;

    [[nodiscard]] QWidget* Widget() const override { return edit_.data(); }

    void SetBounds(const backend::Bounds& bounds) override;
    [[nodiscard]] bool Focused() const override;
    void SetFocus() override;

    [[nodiscard]] int LineCount() const override;
    [[nodiscard]] UnicodeString Line(int index) const override;
    void AppendLine(const UnicodeString& line) override;
    void SetScrollBars(TScrollStyle scrollBars) override;

private:
    QPointer<QPlainTextEdit> edit_; // owned here, but gone already if Qt deleted the window
};

} // namespace components::qt
