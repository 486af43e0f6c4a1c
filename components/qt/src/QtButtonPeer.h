// QtButtonPeer: a push button on a form, a QPushButton at the designed place.
#pragma once

#include "QtWidgetPeer.h"
#include "components/backend/Backend.h"

#include <QPointer>
#include <QPushButton>

namespace components::qt {

class QtButtonPeer final : public backend::ButtonPeer, public WidgetPeer {
public:
    QtButtonPeer(TButton& button, QWidget& parent);
    ~QtButtonPeer() override;

    [[nodiscard]] QWidget* Widget() const override { return button_.data(); }

    void SetBounds(const backend::Bounds& bounds) override;
    [[nodiscard]] bool Focused() const override;
    void SetFocus() override;
    void SetCaption(const UnicodeString& caption) override;

private:
    QPointer<QPushButton> button_; // owned here, but gone already if Qt deleted the window
};

} // namespace components::qt
