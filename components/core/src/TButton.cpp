// TButton: caption, OnClick and the button's native window.
#include "components/TButton.h"

#include "PropertyBuilders.h"
#include "components/backend/Backend.h"

TButton::TButton(TComponent* Owner) : TControl(Owner) {}

void TButton::SetCaption(const UnicodeString& caption) {
    caption_ = caption;
    if (auto* peer = static_cast<components::backend::ButtonPeer*>(Peer())) {
        peer->SetCaption(caption_);
    }
}

void TButton::Click() {
    if (onClick_) {
        onClick_(this);
    }
}

std::unique_ptr<components::backend::ControlPeer>
TButton::CreatePeer(components::backend::FormPeer& parent) {
    auto peer = components::backend::CreateButtonPeer(*this, parent);
    peer->SetCaption(caption_);
    return peer;
}

const components::PublishedClass& TButton::StaticClass() {
    using namespace components::properties;
    static const components::PublishedClass info{
        "TButton",
        &TControl::StaticClass(),
        {
            Property("Caption", &TButton::Caption, &TButton::SetCaption),
            Property("OnClick", &TButton::OnClick, &TButton::SetOnClick),
        }};
    return info;
}
