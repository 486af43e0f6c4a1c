// ToolkitTranslations: Qt's own texts (the file dialogs, the questions they ask, the standard
// buttons of every box) in the user's language, as the system's dialogs on other platforms
// are. The program's own texts are not translated.
#pragma once

namespace components::qt {

// Installs Qt's translations for the system's locale on the running application, once; with
// none for that language, Qt's texts stay English. Call once a QApplication exists.
void InstallToolkitTranslations();

} // namespace components::qt
