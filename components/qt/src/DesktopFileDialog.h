// DesktopFileDialog: the desktop's own open and save dialogs, which Qt shows in place of its
// own where the desktop provides one: GTK's (Qt's GTK theme, on GNOME and the other GTK
// desktops) or the XDG desktop portal's (sandboxed programs, KDE through its portal).
#pragma once

#include "components/backend/Backend.h"

#include <QString>

#include <memory>
#include <optional>

class QFileDialog;

namespace components::qt {

// Shows the desktop's dialog, owned by the window, until the user chooses a name that holds to
// the rules of Qt's own dialog; the chosen path, empty if the dialog gave none, or nothing when
// the user cancelled. The dialog made first, for the window, is shown first.
[[nodiscard]] std::optional<QString>
ChooseInDesktopFileDialog(const backend::FileDialogRequest& request,
                          std::unique_ptr<QFileDialog> madeFirst);

// Where the desktop's dialog cannot be tied to the program's window, Qt shows its own, which
// is. Qt 6.4 makes GTK's dialog and the portal's request on Wayland without the window: there
// GTK's dialog (in a Wayland connection of its own) or the portal's is a window of its own,
// which a click on the program's window covers, and which carries another application's id.
// Call once the QApplication exists.
void KeepFileDialogsWithTheirWindow();

} // namespace components::qt
