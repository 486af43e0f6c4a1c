// DesktopFileDialog: the desktop's own open and save dialogs, which Qt shows in place of its
// own where the desktop provides one: GTK's (Qt's GTK theme, on GNOME and the other GTK
// desktops) or the XDG desktop portal's (sandboxed programs, KDE through its portal).
#pragma once

#include "components/backend/Backend.h"

#include <QString>

#include <optional>

class QWidget;

namespace components::qt {

// Shows the desktop's dialog, owned by the window, until the user chooses a name that holds to
// the rules of Qt's own dialog; the chosen path, empty if the dialog gave none, or nothing when
// the user cancelled.
[[nodiscard]] std::optional<QString>
ChooseInDesktopFileDialog(const backend::FileDialogRequest& request, QWidget* window);

} // namespace components::qt
