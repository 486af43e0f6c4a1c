// TControl: bounds, tab order and the native window of a control on a form.
#include "components/TControl.h"

#include "PropertyBuilders.h"
#include "components/TForm.h"
#include "components/backend/Backend.h"

// Holds a control's position and tab order and ties its native window to its parent form.
// SetParent creates and destroys that window, so the other methods must work without one and keep
// their values for later. The designed bounds change only in SetBounds, while Place sets the
// current ones.
TControl::TControl(TComponent* Owner) : TComponent(Owner) {}

TControl::~TControl() {
    SetParent(nullptr);
}

void TControl::SetBounds(int left, int top, int width, int height) {
    designedLeft_ = left;
    designedTop_ = top;
    designedWidth_ = width;
    designedHeight_ = height;
    Place(left, top, width, height);
}

void TControl::Place(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    if (peer_) {
        peer_->SetBounds({left_, top_, width_, height_});
    }
}

void TControl::SetTabOrder(int tabOrder) {
    tabOrder_ = tabOrder;
    if (parent_ != nullptr) {
        parent_->UpdateTabOrder();
    }
}

void TControl::SetParent(TForm* parent) {
    if (parent == parent_) {
        return;
    }
    if (parent_ != nullptr) {
        // The window goes while the parent is still recorded, before the form rebuilds its tab
        // order without this control.
        peer_.reset();
        parent_->RemoveControl(*this);
    }
    parent_ = parent;
    if (parent_ != nullptr) {
        peer_ = CreatePeer(parent_->Peer());
        peer_->SetBounds({left_, top_, width_, height_});
        // The form collects the controls' windows for its tab order here, so the window must exist
        // already.
        parent_->InsertControl(*this);
    }
}

bool TControl::Focused() const {
    return peer_ && peer_->Focused();
}

void TControl::SetFocus() {
    if (peer_ && TakesFocus()) {
        peer_->SetFocus();
    }
}

void TControl::ScaleBy(int numerator, int denominator) {
    // Multiplying first keeps the fraction until the end: 75 scaled by 20/13 gives 1500 / 13 =
    // 115, while 20 / 13 first would leave 75.
    auto scale = [=](int value) { return value * numerator / denominator; };
    Place(scale(designedLeft_), scale(designedTop_), scale(designedWidth_), scale(designedHeight_));
}

const components::PublishedClass& TControl::StaticClass() {
    using namespace components::properties;
    static const components::PublishedClass info{
        "TControl",
        &TComponent::StaticClass(),
        {
            Property("Left", &TControl::Left, &TControl::SetLeft),
            Property("Top", &TControl::Top, &TControl::SetTop),
            Property("Width", &TControl::Width, &TControl::SetWidth),
            Property("Height", &TControl::Height, &TControl::SetHeight),
            Property("TabOrder", &TControl::TabOrder, &TControl::SetTabOrder),
        }};
    return info;
}
