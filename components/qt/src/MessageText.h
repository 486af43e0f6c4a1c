// MessageText: the text of an error box, wrapped at word boundaries and, inside a word too
// long for a line (a long path), anywhere. As wide as it needs up to most of the screen, and
// scrolled when even then it is taller than most of the screen.
#pragma once

#include <QTextEdit>

namespace components::qt {

class MessageText final : public QTextEdit {
public:
    MessageText(const QString& text, QWidget* parent);

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

private:
    // The size of the whole text laid out at that width, or on unbroken lines for -1.
    [[nodiscard]] QSizeF TextSize(int width) const;
    [[nodiscard]] int TextHeight(int width) const;
    [[nodiscard]] int TextWidthOnOneLine() const;
    [[nodiscard]] QSize Screen() const;
};

} // namespace components::qt
