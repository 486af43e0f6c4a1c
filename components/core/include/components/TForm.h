// TForm: a top-level window holding controls and other components; its layout and settings
// come from the form description read when the application creates it.
#pragma once

#include "components/PublishedClass.h"
#include "components/TComponent.h"
#include "components/TFont.h"
#include "components/UnicodeString.h"

#include <memory>
#include <vector>

class TControl;
namespace components::backend {
class FormPeer;
}

class TForm : public TComponent {
public:
    explicit TForm(TComponent* Owner);
    ~TForm() override;

    [[nodiscard]] const UnicodeString& Caption() const noexcept { return caption_; }
    void SetCaption(const UnicodeString& caption);

    // The designed place; the window system chooses where the window first appears.
    [[nodiscard]] int Left() const noexcept { return left_; }
    [[nodiscard]] int Top() const noexcept { return top_; }
    void SetLeft(int left) { left_ = left; }
    void SetTop(int top) { top_ = top; }

    // The size of the area inside the window's frame, as the window has it now. The size set
    // is the design, which the form scales to its screen.
    [[nodiscard]] int ClientWidth() const;
    [[nodiscard]] int ClientHeight() const;
    void SetClientWidth(int width);
    void SetClientHeight(int height);

    [[nodiscard]] TColor Color() const noexcept { return color_; }
    void SetColor(TColor color);

    TFont* const Font;

    // The screen resolution and the font's text height the layout was designed with.
    [[nodiscard]] int PixelsPerInch() const noexcept { return pixelsPerInch_; }
    [[nodiscard]] int TextHeight() const noexcept { return textHeight_; }
    void SetPixelsPerInch(int pixelsPerInch) { pixelsPerInch_ = pixelsPerInch; }
    void SetTextHeight(int textHeight) { textHeight_ = textHeight; }

    // The controls on the form in tab order.
    [[nodiscard]] const std::vector<TControl*>& Controls() const noexcept { return controls_; }
    [[nodiscard]] TControl* ActiveControl() const;

    void Show();
    void Close();
    [[nodiscard]] bool Visible() const;

    // Called once the form description has been read: fits the layout to the screen (on a
    // screen of another resolution than the designed one, it follows the screen's text
    // height), then sets up the tab order.
    void Loaded();
    // Called by the form's window when it has moved to a screen of another resolution: the
    // font is made again for that screen and the designed layout fitted to it, as for a form
    // created there.
    void ScreenChanged();

    [[nodiscard]] components::backend::FormPeer& Peer() const noexcept { return *peer_; }
    [[nodiscard]] static const components::PublishedClass& StaticClass();
    [[nodiscard]] const components::PublishedClass& Class() const override { return StaticClass(); }

private:
    friend class TControl;
    void InsertControl(TControl& control);
    void RemoveControl(TControl& control);
    void UpdateTabOrder();
    void FitToScreen();
    void ScaleBy(int numerator, int denominator);

    TFont font_;
    UnicodeString caption_;
    int left_ = 0;
    int top_ = 0;
    int clientWidth_ = 0;
    int clientHeight_ = 0;
    TColor color_ = clBtnFace;
    int pixelsPerInch_ = 96;
    int textHeight_ = 0;
    std::vector<TControl*> controls_;
    std::unique_ptr<components::backend::FormPeer> peer_;
};
