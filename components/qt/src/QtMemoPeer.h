// QtMemoPeer: a multi-line, editable, word-wrapping text box, a QPlainTextEdit.
#pragma once

#include "QtWidgetPeer.h"
#include "components/backend/Backend.h"

#include <QPlainTextEdit>
#include <QPointer>

namespace components::qt {

// The memo's paragraphs are the document's blocks.
class QtMemoPeer final : public backend::MemoPeer, public WidgetPeer {
public:
    QtMemoPeer(TMemo& memo, QWidget& parent);
    ~QtMemoPeer() override;

    [[nodiscard]] QWidget* Widget() const override { return edit_.data(); }

    void SetBounds(const backend::Bounds& bounds) override;
    [[nodiscard]] bool Focused() const override;
    void SetFocus() override;

    [[nodiscard]] int ParagraphCount() const override;
    [[nodiscard]] UnicodeString Paragraph(int index) const override;
    [[nodiscard]] bool EndsInsideParagraph() const override;
    void AppendText(const UnicodeString& text) override;
    void SetScrollBars(TScrollStyle scrollBars) override;

private:
    QPointer<QPlainTextEdit> edit_; // owned here, but gone already if Qt deleted the window
};

} // namespace components::qt
