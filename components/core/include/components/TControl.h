// TControl: a control placed on a form, with its bounds, its place in the tab order and
// the native window that shows it.
#pragma once

#include "components/PublishedClass.h"
#include "components/TComponent.h"

#include <memory>

class TForm;
namespace components::backend {
class ControlPeer;
class FormPeer;
} // namespace components::backend

class TControl : public TComponent {
public:
    explicit TControl(TComponent* Owner);
    ~TControl() override;

    [[nodiscard]] int Left() const noexcept { return left_; }
    [[nodiscard]] int Top() const noexcept { return top_; }
    [[nodiscard]] int Width() const noexcept { return width_; }
    [[nodiscard]] int Height() const noexcept { return height_; }
    void SetLeft(int left) { SetBounds(left, top_, width_, height_); }
    void SetTop(int top) { SetBounds(left_, top, width_, height_); }
    void SetWidth(int width) { SetBounds(left_, top_, width, height_); }
    void SetHeight(int height) { SetBounds(left_, top_, width_, height); }
    // The bounds given here are the control's design, which its form scales to its screen.
    void SetBounds(int left, int top, int width, int height);

    [[nodiscard]] int TabOrder() const noexcept { return tabOrder_; }
    void SetTabOrder(int tabOrder);

    [[nodiscard]] TForm* Parent() const noexcept { return parent_; }
    // Places the control on a form; this creates its native window.
    void SetParent(TForm* parent);

    [[nodiscard]] bool Focused() const;
    void SetFocus();

    // Places the control at its designed bounds multiplied by numerator / denominator, as its
    // form does for a screen of another text height; the design stays as it was.
    void ScaleBy(int numerator, int denominator);

    [[nodiscard]] components::backend::ControlPeer* Peer() const noexcept { return peer_.get(); }
    [[nodiscard]] static const components::PublishedClass& StaticClass();
    [[nodiscard]] const components::PublishedClass& Class() const override { return StaticClass(); }

protected:
    // Creates the native window inside the form's window and gives it the control's state.
    virtual std::unique_ptr<components::backend::ControlPeer>
    CreatePeer(components::backend::FormPeer& parent) = 0;

private:
    void Place(int left, int top, int width, int height);

    int designedLeft_ = 0;
    int designedTop_ = 0;
    int designedWidth_ = 0;
    int designedHeight_ = 0;
    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    int height_ = 0;
    int tabOrder_ = -1;
    TForm* parent_ = nullptr;
    std::unique_ptr<components::backend::ControlPeer> peer_;
};
