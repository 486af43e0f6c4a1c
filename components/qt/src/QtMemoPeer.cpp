// QtMemoPeer: lines, scroll bars and wrapping of a QPlainTextEdit. Its document layout only
// lays out what is on screen, so hundreds of thousands of lines stay quick to scroll and edit.
#include "QtMemoPeer.h"

#include "QtFormPeer.h"
#include "QtText.h"
#include "components/TMemo.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <stdexcept>
#include <string>

namespace components::qt {

QtMemoPeer::QtMemoPeer(TMemo& memo, QWidget& parent) : edit_(new QPlainTextEdit(&parent)) {
    edit_->setObjectName(QString::fromStdString(memo.Name()));
    edit_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    edit_->setTabChangesFocus(true); // Tab moves on to the next control, as on the rest of the form
    edit_->show();
}

QtMemoPeer::~QtMemoPeer() {
    delete edit_.data();
}

void QtMemoPeer::SetBounds(const backend::Bounds& bounds) {
    edit_->setGeometry(bounds.left, bounds.top, bounds.width, bounds.height);
}

bool QtMemoPeer::Focused() const {
    return HasFocusInWindow(edit_.data());
}

void QtMemoPeer::SetFocus() {
    SetFocusInWindow(edit_.data());
}

int QtMemoPeer::ParagraphCount() const {
    return edit_->document()->blockCount();
}

UnicodeString QtMemoPeer::Paragraph(int index) const {
    const QTextBlock block = edit_->document()->findBlockByNumber(index);
    if (!block.isValid()) {
        throw std::out_of_range("The memo has no paragraph " + std::to_string(index) + ".");
    }
    return FromQString(block.text());
}

bool QtMemoPeer::EndsInsideParagraph() const {
    return edit_->document()->lastBlock().length() > 1; // more than its own end
}

void QtMemoPeer::AppendText(const UnicodeString& text) {
    QTextCursor cursor(edit_->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(ToQString(text)); // each "\n" becomes a paragraph break

    // What was added is shown, wherever the view was: text added out of sight would look as
    // if nothing had happened. The caret and the selection stay where the user left them.
    QScrollBar& scrollBar = *edit_->verticalScrollBar();
    scrollBar.setValue(scrollBar.maximum());
}

void QtMemoPeer::SetScrollBars(TScrollStyle scrollBars) {
    const bool vertical = scrollBars == ssVertical || scrollBars == ssBoth;
    const bool horizontal = scrollBars == ssHorizontal || scrollBars == ssBoth;
    edit_->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    edit_->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn
                                                   : Qt::ScrollBarAlwaysOff);
}

} // namespace components::qt

std::unique_ptr<components::backend::MemoPeer>
components::backend::CreateMemoPeer(TMemo& memo, FormPeer& parent) {
    return std::make_unique<qt::QtMemoPeer>(memo, dynamic_cast<qt::QtFormPeer&>(parent).Window());
}
