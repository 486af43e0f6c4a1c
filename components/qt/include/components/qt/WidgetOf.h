// The Qt widgets behind components, for tests that drive the windows as a user would.
#pragma once

class QWidget;
class TControl;
class TForm;

namespace components::qt {

// The form's top-level window.
QWidget* WindowOf(const TForm& form);
// The control's widget inside its form's window, or null when it is on no form.
QWidget* WidgetOf(const TControl& control);

} // namespace components::qt
