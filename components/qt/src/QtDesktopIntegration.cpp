// How the program's windows present themselves to the desktop and to assistive technologies.
#include "QtDesktopIntegration.h"

#include "QtFormPeer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGuiApplication>

namespace components::qt {

namespace {

// Qt describes a plain top-level QWidget as a filler; a form's window is the frame that a
// screen reader announces by its caption. Qt owns the interface it gets.
QAccessibleInterface* FormWindowAccessible(const QString& /*className*/, QObject* object) {
    auto* window = dynamic_cast<FormWidget*>(object);
    return window != nullptr ? new QAccessibleWidget(window, QAccessible::Window) : nullptr;
}

} // namespace

void SetDesktopFileName() {
#ifdef COMPONENTS_DESKTOP_FILE_NAME
    QGuiApplication::setDesktopFileName(QStringLiteral(COMPONENTS_DESKTOP_FILE_NAME));
#endif
}

void InstallFormAccessibility() {
    // Qt asks the factory installed last first, and QApplication installs the one for its
    // own widgets: installing again after it keeps this one ahead.
    QAccessible::removeFactory(FormWindowAccessible);
    QAccessible::installFactory(FormWindowAccessible);
}

} // namespace components::qt
