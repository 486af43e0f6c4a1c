// Finding the widget behind a component, and focus within a window.
#include "QtWidgetPeer.h"

#include "components/TControl.h"
#include "components/TForm.h"
#include "components/qt/WidgetOf.h"

#include <QWidget>

namespace components::qt {

namespace {
template <class Peer> QWidget* WidgetBehind(const Peer* peer) {
    const auto* widgetPeer = dynamic_cast<const WidgetPeer*>(peer);
    return widgetPeer != nullptr ? widgetPeer->Widget() : nullptr;
}
} // namespace

QWidget* WidgetOf(const backend::ControlPeer* peer) {
    return WidgetBehind(peer);
}

QWidget* WindowOf(const TForm& form) {
    return WidgetBehind(&form.Peer());
}

QWidget* WidgetOf(const TControl& control) {
    return WidgetOf(control.Peer());
}

bool HasFocusInWindow(const QWidget* widget) {
    // The window's focus widget is kept while another window is active, as the control that
    // gets the focus back; hasFocus() would say false then.
    return widget != nullptr && widget->window()->focusWidget() == widget;
}

void SetFocusInWindow(QWidget* widget) {
    if (widget != nullptr) {
        widget->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace components::qt
