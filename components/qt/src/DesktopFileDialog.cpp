// DesktopFileDialog: a desktop's dialog has rules of its own. It takes the name it starts with
// for a file's name, so a pattern there would be saved as a file; it asks before it replaces
// the file named as typed, not the one that the default extension then names; and it returns
// only once it is closed (the portal's runs in another process). So it starts without a
// pattern, with the patterns in the file type, and every name it returns is checked here: one
// that the program would not take shows the dialog again, from where the user left it.
#include "DesktopFileDialog.h"

#include "FileDialogQuestions.h"
#include "FileDialogRules.h"
#include "QtText.h"
#include "UnshowableFileNames.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace components::qt {

namespace {

// What the dialog is shown with.
struct Start {
    QString folder;          // absolute; always given, or GTK's Open would show its Recent
    QString name;            // a file's name in the folder, or none
    QStringList nameFilters; // the file types
    QString nameFilter;      // the type chosen, or none for the first
};

// Lists what the pattern matches: the file type that holds it, or a new one.
void ShowPattern(Start& start, const QString& pattern) {
    if (const auto filter = NameFilterHolding(start.nameFilters, pattern)) {
        start.nameFilter = *filter;
        return;
    }
    start.nameFilter = pattern + QLatin1Char('(') + pattern + QLatin1Char(')');
    start.nameFilters << start.nameFilter;
}

// The request's name, a path from the current folder: the name last chosen, or a pattern such
// as "*.txt".
Start FirstStart(const backend::FileDialogRequest& request) {
    Start start{
        QDir::currentPath(), {}, NameFilters(request.fileTypes, FileTypeNames::Desktop), {}};
    const QString name = ToQString(request.fileName);
    if (name.isEmpty()) {
        return start;
    }
    const QFileInfo file(QDir::current().absoluteFilePath(name));
    if (file.dir().exists()) {
        start.folder = file.absolutePath();
    }
    if (IsPattern(file.fileName())) {
        ShowPattern(start, file.fileName());
    } else {
        start.name = file.fileName();
    }
    return start;
}

} // namespace

std::optional<QString> ChooseInDesktopFileDialog(const backend::FileDialogRequest& request,
                                                 QWidget* window) {
    const bool save = request.purpose == backend::FileDialogRequest::Purpose::Save;
    const bool askBeforeReplacing = save && request.options.Contains(ofOverwritePrompt);
    const QString extension = ToQString(request.defaultExtension);
    for (Start start = FirstStart(request);;) {
        QFileDialog dialog(window);
        SetUpFileDialog(dialog, request);
        if (!start.nameFilters.isEmpty()) {
            dialog.setNameFilters(start.nameFilters);
        }
        if (!start.nameFilter.isEmpty()) {
            dialog.selectNameFilter(start.nameFilter);
        }
        dialog.setDirectory(start.folder);
        if (!start.name.isEmpty()) {
            dialog.selectFile(QDir(start.folder).filePath(start.name));
        }
        if (dialog.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        const QString chosen = dialog.selectedFiles().value(0);
        if (chosen.isEmpty()) {
            return chosen;
        }

        // Shown again, it starts where the user left it.
        const QFileInfo file(chosen);
        if (file.dir().exists()) {
            start.folder = file.absolutePath();
        }
        start.name = file.fileName();
        start.nameFilter = dialog.selectedNameFilter();
        if (IsPattern(file.fileName())) {
            start.name.clear();
            ShowPattern(start, file.fileName());
            continue;
        }
        if (NamesAFileQtCannotShow(chosen)) {
            RefuseUnshowableName(window, dialog.windowTitle(), file.fileName());
            continue;
        }
        const QFileInfo completed(WithDefaultExtension(chosen, extension));
        if (completed.isDir()) {
            start = {completed.absoluteFilePath(), {}, start.nameFilters, start.nameFilter};
            continue; // the name with its extension is a folder: the dialog opens it
        }
        if (completed.filePath() != chosen && askBeforeReplacing && completed.exists() &&
            !AgreesToReplace(window, dialog.windowTitle(), completed.fileName())) {
            continue;
        }
        return completed.filePath();
    }
}

} // namespace components::qt
