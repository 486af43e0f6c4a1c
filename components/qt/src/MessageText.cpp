// MessageText: a read-only, frameless text that wraps anywhere a word does not fit.
#include "MessageText.h"

#include <QScreen>
#include <QScrollBar>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace components::qt {

namespace {

constexpr int WidthStep = 40;

// A message this wide or narrower stays on one line, as in other message boxes.
int ComfortableWidth(QSize screen) {
    return std::min(screen.width() / 2, 500);
}

// What the box may take of the screen: room is left for its icon, margins and button.
int MaxWidth(QSize screen) {
    return std::max(ComfortableWidth(screen), screen.width() - 200);
}

int MaxHeight(QSize screen) {
    return std::max(100, screen.height() * 2 / 3);
}

} // namespace

MessageText::MessageText(const QString& text, QWidget* parent) : QTextEdit(parent) {
    setPlainText(text);
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse); // a path can be copied from the box
    setFocusPolicy(Qt::NoFocus);                        // Return still presses OK
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false); // on the box's own background, like a label
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int MessageText::heightForWidth(int width) const {
    return std::min(TextHeight(width), MaxHeight(Screen()));
}

QSize MessageText::sizeHint() const {
    // One line if it fits comfortably; else the narrowest width at which the whole text fits
    // on the screen without scrolling, or the widest the screen allows.
    const QSize screen = Screen();
    int width = std::min(TextWidthOnOneLine(), ComfortableWidth(screen));
    while (width < MaxWidth(screen) && TextHeight(width) > MaxHeight(screen)) {
        width = std::min(width + WidthStep, MaxWidth(screen));
    }
    return {width, heightForWidth(width)};
}

QSizeF MessageText::TextSize(int width) const {
    QTextDocument measure;
    measure.setDefaultFont(font());
    measure.setDefaultTextOption(document()->defaultTextOption());
    measure.setDocumentMargin(document()->documentMargin());
    measure.setPlainText(toPlainText());
    measure.setTextWidth(width);
    return measure.size();
}

int MessageText::TextHeight(int width) const {
    return static_cast<int>(std::ceil(TextSize(width).height()));
}

int MessageText::TextWidthOnOneLine() const {
    return static_cast<int>(std::ceil(TextSize(-1).width()));
}

QSize MessageText::Screen() const {
    const QScreen* screen = this->screen();
    return screen != nullptr ? screen->availableGeometry().size() : QSize(800, 600);
}

} // namespace components::qt
