// TFont: the font's settings and its published properties.
#include "components/TFont.h"

#include "PropertyBuilders.h"

// Stores the font settings and reports assignments through one optional callback. The setters
// write their field before calling Changed, so the callback sees the new value; TForm uses this to
// pass the font on to its window. Equal values are not filtered out, so assigning the same height
// twice gives two calls.
void TFont::SetCharset(int charset) {
    charset_ = charset;
    Changed();
}

void TFont::SetColor(TColor color) {
    color_ = color;
    Changed();
}

void TFont::SetHeight(int height) {
    height_ = height;
    Changed();
}

void TFont::SetName(const UnicodeString& name) {
    name_ = name;
    Changed();
}

void TFont::SetStyle(TFontStyles style) {
    style_ = style;
    Changed();
}

void TFont::Changed() {
    // Without a callback the font just keeps the value, and calling an empty std::function would
    // throw.
    if (onChange_) {
        onChange_();
    }
}

const components::PublishedClass& TFont::StaticClass() {
    using namespace components::properties;
    static const components::PublishedClass info{
        "TFont",
        nullptr,
        {
            Property("Charset", &TFont::Charset, &TFont::SetCharset,
                     Names<int>{{"ANSI_CHARSET", 0}, {"DEFAULT_CHARSET", 1}}),
            Property("Color", &TFont::Color, &TFont::SetColor),
            Property("Height", &TFont::Height, &TFont::SetHeight),
            Property("Name", &TFont::Name, &TFont::SetName),
            Property("Style", &TFont::Style, &TFont::SetStyle,
                     Names<TFontStyle>{{"fsBold", fsBold},
                                       {"fsItalic", fsItalic},
                                       {"fsUnderline", fsUnderline},
                                       {"fsStrikeOut", fsStrikeOut}}),
        }};
    return info;
}
