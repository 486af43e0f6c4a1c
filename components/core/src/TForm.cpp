// TForm: the form's settings, its controls in tab order and its top-level window.
#include "components/TForm.h"

#include "PropertyBuilders.h"
#include "components/TControl.h"
#include "components/backend/Backend.h"

#include <algorithm>

TForm::TForm(TComponent* Owner)
    : TComponent(Owner), Font(&font_), peer_(components::backend::CreateFormPeer(*this)) {
    font_.SetOnChange([this] { peer_->SetFont(font_); });
    peer_->SetColor(color_);
    peer_->SetFont(font_);
}

TForm::~TForm() {
    // The controls' windows live inside the form's window: they go first.
    DestroyComponents();
}

void TForm::SetCaption(const UnicodeString& caption) {
    caption_ = caption;
    peer_->SetCaption(caption_);
}

int TForm::ClientWidth() const {
    return peer_->ClientWidth();
}

int TForm::ClientHeight() const {
    return peer_->ClientHeight();
}

void TForm::SetClientWidth(int width) {
    clientWidth_ = width;
    peer_->SetClientSize(clientWidth_, clientHeight_);
}

void TForm::SetClientHeight(int height) {
    clientHeight_ = height;
    peer_->SetClientSize(clientWidth_, clientHeight_);
}

void TForm::SetColor(TColor color) {
    color_ = color;
    peer_->SetColor(color_);
}

TControl* TForm::ActiveControl() const {
    auto focused = std::ranges::find_if(controls_, &TControl::Focused);
    return focused != controls_.end() ? *focused : nullptr;
}

void TForm::Show() {
    peer_->Show();
    if (ActiveControl() != nullptr) {
        return;
    }
    auto first = std::ranges::find_if(controls_, &TControl::TakesFocus);
    if (first != controls_.end()) {
        (*first)->SetFocus();
    }
}

void TForm::Close() {
    peer_->Close();
}

bool TForm::Visible() const {
    return peer_->Visible();
}

void TForm::Loaded() {
    FitToScreen();
    UpdateTabOrder();
}

void TForm::ScreenChanged() {
    peer_->SetFont(font_);
    FitToScreen();
}

void TForm::FitToScreen() {
    // The layout was designed on a screen of PixelsPerInch, for a font TextHeight high. At
    // that resolution the designed sizes stand; on another, the font has been scaled to the
    // screen and the layout follows its measured height. Each fit starts from the design, so
    // a form that moves to another screen and back looks as it did.
    const int screenTextHeight = peer_->TextHeight();
    if (peer_->ScreenPixelsPerInch() != pixelsPerInch_ && textHeight_ > 0 && screenTextHeight > 0) {
        ScaleBy(screenTextHeight, textHeight_);
    } else {
        ScaleBy(1, 1);
    }
}

void TForm::InsertControl(TControl& control) {
    controls_.push_back(&control);
    UpdateTabOrder();
}

void TForm::RemoveControl(TControl& control) {
    std::erase(controls_, &control);
    UpdateTabOrder();
}

void TForm::UpdateTabOrder() {
    // Controls without a tab order of their own follow the others in the order they came.
    std::ranges::stable_sort(controls_, [](const TControl* a, const TControl* b) {
        const auto key = [](const TControl* c) { return static_cast<unsigned>(c->TabOrder()); };
        return key(a) < key(b);
    });
    // Tab moves through the controls that take the focus.
    std::vector<components::backend::ControlPeer*> peers;
    peers.reserve(controls_.size());
    for (const TControl* control : controls_) {
        if (control->TakesFocus()) {
            peers.push_back(control->Peer());
        }
    }
    peer_->SetTabOrder(peers);
}

void TForm::ScaleBy(int numerator, int denominator) {
    peer_->SetClientSize(clientWidth_ * numerator / denominator,
                         clientHeight_ * numerator / denominator);
    for (TControl* control : controls_) {
        control->ScaleBy(numerator, denominator);
    }
}

const components::PublishedClass& TForm::StaticClass() {
    using namespace components::properties;
    static const components::PublishedClass info{
        "TForm",
        &TComponent::StaticClass(),
        {
            Property("Left", &TForm::Left, &TForm::SetLeft),
            Property("Top", &TForm::Top, &TForm::SetTop),
            Property("ClientWidth", &TForm::ClientWidth, &TForm::SetClientWidth),
            Property("ClientHeight", &TForm::ClientHeight, &TForm::SetClientHeight),
            Property("Caption", &TForm::Caption, &TForm::SetCaption),
            Property("Color", &TForm::Color, &TForm::SetColor),
            Property("Font", &TForm::Font),
            Property("PixelsPerInch", &TForm::PixelsPerInch, &TForm::SetPixelsPerInch),
            Property("TextHeight", &TForm::TextHeight, &TForm::SetTextHeight),
            DesignTimeOnly("OldCreateOrder"),
        }};
    return info;
}
