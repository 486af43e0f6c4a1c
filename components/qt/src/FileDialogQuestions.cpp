// FileDialogQuestions: warning boxes with the dialog's title. The question's text is
// QFileDialog's own, so Qt's translations have it.
#include "FileDialogQuestions.h"

#include <QFileDialog>
#include <QMessageBox>

namespace components::qt {

bool AgreesToReplace(QWidget* parent, const QString& title, const QString& fileName) {
    return QMessageBox::warning(
               parent, title,
               QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(fileName),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void RefuseUnshowableName(QWidget* parent, const QString& title, const QString& shownName) {
    QMessageBox::warning(parent, title,
                         shownName + QStringLiteral("\nThis file's name is not valid UTF-8 text, "
                                                    "so it cannot be used here.\nRename the file, "
                                                    "or choose another name."));
}

} // namespace components::qt
