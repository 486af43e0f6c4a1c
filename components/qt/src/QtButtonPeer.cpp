// QtButtonPeer: a QPushButton whose clicks, by mouse or keyboard, raise the button's OnClick.
#include "QtButtonPeer.h"

#include "QtFormPeer.h"
#include "QtText.h"
#include "components/TApplication.h"
#include "components/TButton.h"

namespace components::qt {

QtButtonPeer::QtButtonPeer(TButton& button, QWidget& parent) : button_(new QPushButton(&parent)) {
    button_->setObjectName(QString::fromStdString(button.Name()));
    // Return and Enter click the focused button, as Space does; outside a dialog Qt only
    // does that for auto-default buttons.
    button_->setAutoDefault(true);
    QObject::connect(button_.data(), &QPushButton::clicked, button_.data(),
                     [&button] { Application->Dispatch([&button] { button.Click(); }); });
    button_->show();
}

QtButtonPeer::~QtButtonPeer() {
    delete button_.data();
}

void QtButtonPeer::SetBounds(const backend::Bounds& bounds) {
    button_->setGeometry(bounds.left, bounds.top, bounds.width, bounds.height);
}

bool QtButtonPeer::Focused() const {
    return HasFocusInWindow(button_.data());
}

void QtButtonPeer::SetFocus() {
    SetFocusInWindow(button_.data());
}

void QtButtonPeer::SetCaption(const UnicodeString& caption) {
    button_->setText(ToQString(caption));
}

} // namespace components::qt

std::unique_ptr<components::backend::ButtonPeer>
components::backend::CreateButtonPeer(TButton& button, FormPeer& parent) {
    return std::make_unique<qt::QtButtonPeer>(button,
                                              dynamic_cast<qt::QtFormPeer&>(parent).Window());
}
