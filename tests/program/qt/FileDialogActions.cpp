// FileDialogActions: the name field is the QLineEdit "fileNameEdit"; accept() is what the
// dialog's Save or Open button and the Return key call.
#include "FileDialogActions.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <utility>

namespace filedemo::test {

namespace {

// The dialog and its name field, or null after reporting a failure and closing the window.
QFileDialog* FileDialogIn(QWidget& modal, SeenDialog* seen) {
    auto* dialog = qobject_cast<QFileDialog*>(&modal);
    QLineEdit* nameField =
        dialog != nullptr ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
    if (nameField == nullptr) {
        ADD_FAILURE() << "expected a file dialog, got a " << modal.metaObject()->className();
        modal.close();
        return nullptr;
    }
    if (seen != nullptr) {
        *seen = {dialog, dialog->windowTitle(), nameField->text(), dialog->selectedFiles(),
                 dialog->directory().absolutePath()};
    }
    return dialog;
}

QLineEdit& NameField(QFileDialog& dialog) {
    return *dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

} // namespace

qttest::ModalWatcher::Action ChooseFile(QString name, SeenDialog* seen, QString folderFirst) {
    return [name = std::move(name), seen, folderFirst = std::move(folderFirst)](QWidget& modal) {
        QFileDialog* dialog = FileDialogIn(modal, seen);
        if (dialog == nullptr) {
            return;
        }
        if (!folderFirst.isEmpty()) {
            // Accepting a folder's name opens that folder and keeps the dialog open.
            NameField(*dialog).setText(folderFirst);
            QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
            if (seen != nullptr) {
                seen->folder = dialog->directory().absolutePath();
            }
        }
        NameField(*dialog).setText(name);
        // Queued: accept() may ask a question, whose own loop must not run inside this poll.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    };
}

qttest::ModalWatcher::Action CancelFileDialog(SeenDialog* seen) {
    return [seen](QWidget& modal) {
        if (QFileDialog* dialog = FileDialogIn(modal, seen)) {
            dialog->reject();
        }
    };
}

} // namespace filedemo::test
