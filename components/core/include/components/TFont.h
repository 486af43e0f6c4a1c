// TColor and TFont: the colours and the font that a form and its controls are drawn with.
#pragma once

#include "components/EnumSet.h"
#include "components/PublishedClass.h"
#include "components/TObject.h"
#include "components/UnicodeString.h"

#include <cstdint>
#include <functional>

// A colour: 0x00BBGGRR, or a system colour: 0xFF000000 | the system colour index.
enum class TColor : std::uint32_t {
    clBlack = 0x000000,
    clWhite = 0xFFFFFF,
    clWindowText = 0xFF000008,
    clBtnFace = 0xFF00000F,
};
using enum TColor;

enum class TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using enum TFontStyle;
using TFontStyles = EnumSet<TFontStyle>;

class TFont : public TPersistent {
public:
    // Height: the character height in pixels at 96 pixels per inch, negative as stored;
    // the back end scales it to the screen.
    [[nodiscard]] int Charset() const noexcept { return charset_; }
    [[nodiscard]] TColor Color() const noexcept { return color_; }
    [[nodiscard]] int Height() const noexcept { return height_; }
    [[nodiscard]] const UnicodeString& Name() const noexcept { return name_; }
    [[nodiscard]] TFontStyles Style() const noexcept { return style_; }

    void SetCharset(int charset);
    void SetColor(TColor color);
    void SetHeight(int height);
    void SetName(const UnicodeString& name);
    void SetStyle(TFontStyles style);

    // Called after every change, so the owner can pass the font on to its window.
    void SetOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

    [[nodiscard]] static const components::PublishedClass& StaticClass();
    [[nodiscard]] const components::PublishedClass& Class() const override { return StaticClass(); }

private:
    void Changed();

    int charset_ = 1; // the default character set
    TColor color_ = clWindowText;
    int height_ = -11;
    UnicodeString name_ = "Tahoma";
    TFontStyles style_;
    std::function<void()> onChange_;
};
