// QtMemoPeer: lines, scroll bars and wrapping of a QPlainTextEdit. Its document layout only
// lays out what is on screen, so hundreds of thousands of lines stay quick to scroll and edit.
#include "QtMemoPeer.h"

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

int QtMemoPeer::LineCount() const {
    const QTextDocument& document = *edit_->document();
    const bool endsWithEmptyParagraph = document.lastBlock().length() <= 1; // just its break
    return document.blockCount() - (endsWithEmptyParagraph ? 1 : 0);
}

UnicodeString QtMemoPeer::Line(int index) const {
    if (index < 0 || index >= LineCount()) {
        throw std::out_of_range("The memo has no line " + std::to_string(index) + ".");
    }
    return FromQString(edit_->document()->findBlockByNumber(index).text());
}

void QtMemoPeer::AppendLine(const UnicodeString& line) {
    // A view showing the end keeps showing it, as new lines come in.
    QScrollBar& scrollBar = *edit_->verticalScrollBar();
    const bool showsEnd = scrollBar.value() == scrollBar.maximum();

    QTextCursor cursor(edit_->document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    if (cursor.block().length() > 1) {
        cursor.insertBlock(); // the user's unfinished last line stays a line of its own
    }
    cursor.insertText(ToQString(line) + QLatin1Char('\n'));
    cursor.endEditBlock();

    if (showsEnd) {
        scrollBar.setValue(scrollBar.maximum());
    }
}

void QtMemoPeer::SetScrollBars(TScrollStyle scrollBars) {
    const bool vertical = scrollBars == ssVertical || scrollBars == ssBoth;
    const bool horizontal = scrollBars == ssHorizontal || scrollBars == ssBoth;
    edit_->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    edit_->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn
                                                   : Qt::ScrollBarAlwaysOff);
}

} // namespace components::qt
