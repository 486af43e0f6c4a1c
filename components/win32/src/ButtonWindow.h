// ButtonWindow: a push button (the BUTTON class) whose click raises the button's OnClick.
#pragma once

#include "components/win32/ChildWindow.h"

class TButton;

namespace components::win32 {

class ButtonWindow final : public ChildPeer<backend::ButtonPeer> {
public:
    ButtonWindow(TButton& button, FormWindow& form);
    ~ButtonWindow() override;

    void SetCaption(const UnicodeString& caption) override;

private:
    ButtonWindow(FormWindow& form, int commandId);

    int commandId_;
};

} // namespace components::win32
