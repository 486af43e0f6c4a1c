// FileDialogQuestions: the boxes with which the open and save dialogs ask before they choose a
// file, the same whichever dialog is shown, Qt's own or a desktop's.
#pragma once

#include <QString>

class QWidget;

namespace components::qt {

// Qt's own question before a file is replaced: "NAME already exists. Do you want to replace
// it?", Yes or No, No by default. True for Yes.
[[nodiscard]] bool AgreesToReplace(QWidget* parent, const QString& title, const QString& fileName);

// Says that the file shown under this name cannot be used, as its real name is not valid UTF-8.
void RefuseUnshowableName(QWidget* parent, const QString& title, const QString& shownName);

} // namespace components::qt
