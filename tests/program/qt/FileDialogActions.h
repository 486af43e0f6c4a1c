// FileDialogActions: what the user does in the real QFileDialog, as ModalWatcher actions.
#pragma once

#include "ModalWatcher.h"

#include <QString>
#include <QStringList>

namespace filedemo::test {

// What a file dialog showed when it came up.
struct SeenDialog {
    const QWidget* dialog = nullptr; // null when the window was no file dialog
    QString title;
    QString nameField;         // the text of the file name field
    QStringList selectedFiles; // what accepting right away would choose
    QString folder;            // the folder it lists, after any folder typed
};

// Types the name into the file name field and accepts, as Return would. With folderFirst,
// that folder is typed and accepted first: the dialog goes there, then the name is typed.
qttest::ModalWatcher::Action ChooseFile(QString name, SeenDialog* seen = nullptr,
                                        QString folderFirst = {});
// Cancels the file dialog.
qttest::ModalWatcher::Action CancelFileDialog(SeenDialog* seen = nullptr);

} // namespace filedemo::test
