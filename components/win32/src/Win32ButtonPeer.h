// Win32ButtonPeer: a push button (the BUTTON class) whose click raises the button's OnClick.
#pragma once

#include "components/win32/ChildWindow.h"

class TButton;

namespace components::win32 {

class Win32ButtonPeer final : public ChildPeer<backend::ButtonPeer> {
public:
    Win32ButtonPeer(TButton& button, Win32FormPeer& form);
    ~Win32ButtonPeer() override;

    void SetCaption(const UnicodeString& caption) override;

private:
    Win32ButtonPeer(Win32FormPeer& form, int commandId);

    int commandId_;
};

} // namespace components::win32
