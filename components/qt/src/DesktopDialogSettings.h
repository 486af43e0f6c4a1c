// DesktopDialogSettings: where the desktop's own file dialog, when Qt shows it in the program's
// process, keeps its settings.
#pragma once

namespace components::qt {

// GTK's dialog keeps its size and view through GSettings, which writes them over the session
// bus (dconf). Without a session bus every write fails with warnings on stderr, so then its
// settings stay in memory, as the defaults. Call before the QApplication is made.
void KeepDesktopDialogSettingsQuiet();

} // namespace components::qt
