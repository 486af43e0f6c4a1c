// DesktopDialogSettings: GLib finds the session bus where DBUS_SESSION_BUS_ADDRESS says, else
// at $XDG_RUNTIME_DIR/bus; else it would start one with dbus-launch, which desktops without
// it (as Debian's without dbus-x11) do not have.
#include "DesktopDialogSettings.h"

#include <QByteArray>
#include <QFileInfo>
#include <QtGlobal>

namespace components::qt {

namespace {

bool HasSessionBus() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        return true;
    }
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

} // namespace

void KeepDesktopDialogSettingsQuiet() {
    // A backend the user chose stays.
    if (!HasSessionBus() && qEnvironmentVariableIsEmpty("GSETTINGS_BACKEND")) {
        qputenv("GSETTINGS_BACKEND", QByteArrayLiteral("memory"));
    }
}

} // namespace components::qt
