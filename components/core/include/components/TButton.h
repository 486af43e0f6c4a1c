// TButton: a push button that raises OnClick when the user activates it.
#pragma once

#include "components/PublishedClass.h"
#include "components/TControl.h"
#include "components/UnicodeString.h"

class TButton : public TControlWith<components::backend::ButtonPeer> {
public:
    explicit TButton(TComponent* Owner);

    [[nodiscard]] const UnicodeString& Caption() const noexcept { return caption_; }
    void SetCaption(const UnicodeString& caption);

    [[nodiscard]] const TNotifyEvent& OnClick() const noexcept { return onClick_; }
    void SetOnClick(TNotifyEvent onClick) { onClick_ = std::move(onClick); }

    // What a mouse click or the keyboard does: raises OnClick.
    void Click();

    [[nodiscard]] static const components::PublishedClass& StaticClass();
    [[nodiscard]] const components::PublishedClass& Class() const override { return StaticClass(); }

protected:
    std::unique_ptr<components::backend::ButtonPeer>
    CreatePeerOf(components::backend::FormPeer& parent) override;

private:
    UnicodeString caption_;
    TNotifyEvent onClick_;
};
