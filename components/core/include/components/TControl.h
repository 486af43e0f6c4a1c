// TControl: a control placed on a form, with its bounds, its place in the tab order and
// the native window that shows it; TControlWith, a control class whose native window is of
// a kind of its own.
#pragma once

#include "components/PublishedClass.h"
#include "components/TComponent.h"
#include "components/backend/Backend.h"

#include <memory>

class TForm;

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

    // Whether the control takes the keyboard focus. One that does not (a label, say) is
    // left out of the tab order and never given the focus.
    [[nodiscard]] virtual bool TakesFocus() const noexcept { return true; }
    [[nodiscard]] bool Focused() const;
    void SetFocus();

    // Places the control at its designed bounds multiplied by numerator / denominator, as its
    // form does for a screen of another text height; the design stays as it was.
    void ScaleBy(int numerator, int denominator);

    [[nodiscard]] components::backend::ControlPeer* Peer() const noexcept { return peer_.get(); }
    [[nodiscard]] static const components::PublishedClass& StaticClass();
    [[nodiscard]] const components::PublishedClass& Class() const override { return StaticClass(); }

protected:
    // Creates the native window inside the form's window: TControlWith, below, for each kind.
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

// A control class whose native window is a PeerType (a ButtonPeer, a MemoPeer): the class
// creates it with CreatePeerOf and reaches it by that type with Peer().
template <class PeerType> class TControlWith : public TControl {
public:
    using TControl::TControl;

    // Null while the control is on no form.
    [[nodiscard]] PeerType* Peer() const noexcept {
        // Every peer of this control came from CreatePeerOf, below.
        return static_cast<PeerType*>(TControl::Peer());
    }

protected:
    // Creates the native window inside the form's window and gives it the control's state.
    virtual std::unique_ptr<PeerType> CreatePeerOf(components::backend::FormPeer& parent) = 0;

private:
    std::unique_ptr<components::backend::ControlPeer>
    CreatePeer(components::backend::FormPeer& parent) final {
        return CreatePeerOf(parent);
    }
};
