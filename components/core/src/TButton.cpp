// TButton: caption, OnClick and the button's native window.
#include "components/TButton.h"

#include "PropertyBuilders.h"
#include "components/backend/Backend.h"

// Keeps the caption and click handler in the button itself, so both can be set before a native
// window exists, and copies the caption to the window whenever there is one.
TButton::TButton(TComponent* Owner) : TControlWith(Owner) {}

void TButton::SetCaption(const UnicodeString& caption) {
    caption_ = caption;
    if (auto* peer = Peer()) {
        peer->SetCaption(caption_);
    }
}

void TButton::Click() {
    if (onClick_) {
        onClick_(this);
    }
}

std::unique_ptr<components::backend::ButtonPeer>
TButton::CreatePeerOf(components::backend::FormPeer& parent) {
    auto peer = components::backend::CreateButtonPeer(*this, parent);
    // The window is made later than the first SetCaption call may come, so the stored caption is
    // applied here.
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
