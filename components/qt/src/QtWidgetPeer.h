// WidgetPeer: what every peer of this back end has, the Qt widget that shows it.
#pragma once

#include "components/backend/Backend.h"

class QWidget;

namespace components::qt {

class WidgetPeer {
public:
    WidgetPeer() = default;
    WidgetPeer(const WidgetPeer&) = delete;
    WidgetPeer& operator=(const WidgetPeer&) = delete;
    WidgetPeer(WidgetPeer&&) = delete;
    WidgetPeer& operator=(WidgetPeer&&) = delete;
    virtual ~WidgetPeer() = default;

    // Null once Qt has destroyed the widget.
    [[nodiscard]] virtual QWidget* Widget() const = 0;
};

// The widget of a peer made by this back end, or null.
QWidget* WidgetOf(const backend::ControlPeer* peer);

// Focus within a window: the control that has the focus, or gets it back when its window
// is activated again.
bool HasFocusInWindow(const QWidget* widget);
void SetFocusInWindow(QWidget* widget);

} // namespace components::qt
