// ExecuteFileDialog: the open and save dialogs, a modal QFileDialog owned by the form's window.
#include "QtText.h"
#include "components/TForm.h"
#include "components/backend/Backend.h"
#include "components/qt/FileDialogAnswers.h"
#include "components/qt/QtWidgets.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace components::backend {

namespace {

// {Text, [*.txt]} → "Text (*.txt)", the form QFileDialog's name filters take.
QStringList NameFilters(const std::vector<FileType>& fileTypes) {
    QStringList filters;
    for (const FileType& type : fileTypes) {
        QStringList patterns;
        for (const UnicodeString& pattern : type.patterns) {
            patterns << qt::ToQString(pattern);
        }
        filters << qt::ToQString(type.description) + QStringLiteral(" (") +
                       patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

} // namespace

std::optional<UnicodeString> ExecuteFileDialog(const FileDialogRequest& request, TForm* owner) {
    InitializePlatform();
    if (const qt::FileDialogAnswerer& answerer = qt::CurrentFileDialogAnswerer()) {
        return answerer(request); // a test or benchmark plays the user: no dialog is shown
    }
    const bool save = request.purpose == FileDialogRequest::Purpose::Save;
    // Qt's own dialog unless the desktop provides one and the application allows it.
    QFileDialog dialog(owner != nullptr ? qt::WindowOf(*owner) : nullptr);
    if (!request.title.IsEmpty()) {
        dialog.setWindowTitle(qt::ToQString(request.title)); // else Qt's "Open" or "Save As"
    }
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Opening a name that does not exist yet is allowed unless the options forbid it:
    // ExistingFile would refuse it.
    const bool mustExist = !save && request.options.Contains(ofFileMustExist);
    dialog.setFileMode(mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite,
                     !request.options.Contains(ofOverwritePrompt));
    if (!request.fileTypes.empty()) {
        dialog.setNameFilters(NameFilters(request.fileTypes));
    }
    dialog.setDefaultSuffix(qt::ToQString(request.defaultExtension));
    if (!request.fileName.IsEmpty()) {
        // A full path also opens its folder, so the dialog offers the last name again.
        dialog.selectFile(qt::ToQString(request.fileName));
    }

    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    return qt::FromQString(QFileInfo(chosen.front()).absoluteFilePath());
}

} // namespace components::backend
