// The window's layout as read from outside, and as the form's design gives it.
#include "WindowLayout.h"

#include <charconv>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace driver {

namespace {

// The form's design (src/Unit1.dfm): made at 96 pixels per inch for Tahoma 11 pixels high,
// whose text height was 13, with these client size and controls' bounds.
constexpr int DesignPixelsPerInch = 96;
constexpr int DesignFontHeight = 11;
constexpr int DesignTextHeight = 13;
constexpr SIZE DesignClient{394, 299};
struct Bounds {
    const char* control;
    int left, top, width, height;
};
constexpr Bounds DesignBounds[] = {
    {"Save", 24, 24, 75, 25},
    {"Open", 24, 112, 75, 25},
    {"memo", 128, 26, 233, 247},
};

// The height of a line of Tahoma of that pixel height on this display, measured as the
// program measures its font.
int TahomaLineHeight(int fontHeight) {
    const HDC screen = ::GetDC(nullptr);
    const HFONT font = ::CreateFontW(-fontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                     DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                     DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
    const HGDIOBJ previous = ::SelectObject(screen, font);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(screen, &metrics);
    ::SelectObject(screen, previous);
    ::DeleteObject(font);
    ::ReleaseDC(nullptr, screen);
    return static_cast<int>(metrics.tmHeight);
}

void AddBounds(Layout& layout, const std::string& control, int left, int top, int width,
               int height) {
    layout[control + " left"] = left;
    layout[control + " top"] = top;
    layout[control + " width"] = width;
    layout[control + " height"] = height;
}

} // namespace

int DesktopPixelsPerInch() {
    const char* setting = std::getenv("FILEDEMO_SCREEN_DPI");
    const std::string_view dpi = setting != nullptr ? setting : "96";
    int pixelsPerInch = 0;
    std::from_chars(dpi.data(), dpi.data() + dpi.size(), pixelsPerInch);
    return pixelsPerInch;
}

int TopOfCharacter(HWND edit, int index) {
    DWORD_PTR position = 0;
    ::SendMessageTimeoutW(edit, EM_POSFROMCHAR, static_cast<WPARAM>(index), 0, SMTO_NORMAL, 10000,
                          &position);
    return static_cast<short>(HIWORD(position));
}

Layout LayoutOf(const FileDemo& program) {
    Layout layout;
    RECT client{};
    ::GetClientRect(program.Main(), &client);
    layout["client width"] = client.right;
    layout["client height"] = client.bottom;
    for (const auto& [name, control] :
         {std::pair{"Save", program.SaveButton()}, std::pair{"Open", program.OpenButton()},
          std::pair{"memo", program.Memo()}}) {
        RECT bounds{};
        ::GetWindowRect(control, &bounds);
        ::MapWindowPoints(nullptr, program.Main(), reinterpret_cast<POINT*>(&bounds), 2);
        AddBounds(layout, name, bounds.left, bounds.top, bounds.right - bounds.left,
                  bounds.bottom - bounds.top);
    }
    const int secondLine = static_cast<int>(::SendMessageW(program.Memo(), EM_LINEINDEX, 1, 0));
    layout["memo line height"] =
        TopOfCharacter(program.Memo(), secondLine) - TopOfCharacter(program.Memo(), 0);
    return layout;
}

Layout DesignedLayout(int pixelsPerInch) {
    // At the designed resolution the designed sizes stand, whatever height this system's
    // Tahoma has; on another screen the font is scaled to it (17 pixels at 144) and the layout
    // follows the font's measured height.
    const int fontHeight = ::MulDiv(DesignFontHeight, pixelsPerInch, DesignPixelsPerInch);
    const int textHeight =
        pixelsPerInch == DesignPixelsPerInch ? DesignTextHeight : TahomaLineHeight(fontHeight);
    auto scaled = [textHeight](int value) { return value * textHeight / DesignTextHeight; };
    Layout layout;
    layout["client width"] = scaled(DesignClient.cx);
    layout["client height"] = scaled(DesignClient.cy);
    for (const Bounds& bounds : DesignBounds) {
        AddBounds(layout, bounds.control, scaled(bounds.left), scaled(bounds.top),
                  scaled(bounds.width), scaled(bounds.height));
    }
    // The memo's lines are as high as the form's font on this screen.
    layout["memo line height"] = TahomaLineHeight(fontHeight);
    return layout;
}

} // namespace driver
