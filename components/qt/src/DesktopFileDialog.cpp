// DesktopFileDialog: a desktop's dialog has rules of its own. It takes the name it starts with
// for a file's name, so a pattern there would be saved as a file; it would ask before it
// replaces the file named as typed, not the one that the default extension then names, with
// its own buttons and Replace as the default; and it returns only once it is closed (the
// portal's runs in another process). So it starts without a pattern, with the patterns in the
// file type, its own question is turned off where Qt can turn it off (GTK's, in this process),
// and every name it returns is checked here: one that the program would not take shows the
// dialog again, from where the user left it.
#include "DesktopFileDialog.h"

#include "FileDialogQuestions.h"
#include "FileDialogRules.h"
#include "GtkLocationField.h"
#include "QtText.h"
#include "UnshowableFileNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>

namespace components::qt {

namespace {

// Whether Qt shows the XDG desktop portal's dialogs, in the desktop's own process: through its
// portal theme, which the user names, or which Qt takes by itself in a Flatpak or Snap sandbox
// when the user names none. The portal always asks before it replaces the file it returns.
bool PortalShowsTheDialogs() {
    const QString theme = qEnvironmentVariable("QT_QPA_PLATFORMTHEME");
    if (!theme.isEmpty()) {
        return theme == QStringLiteral("xdgdesktopportal") || theme == QStringLiteral("flatpak") ||
               theme == QStringLiteral("snap");
    }
    return QFileInfo::exists(QStringLiteral("/.flatpak-info")) || qEnvironmentVariableIsSet("SNAP");
}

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
                                                 std::unique_ptr<QFileDialog> madeFirst) {
    QWidget* window = madeFirst->parentWidget();
    const bool save = request.purpose == backend::FileDialogRequest::Purpose::Save;
    const bool askBeforeReplacing = save && request.options.Contains(ofOverwritePrompt);
    const QString extension = ToQString(request.defaultExtension);
    for (Start start = FirstStart(request);;) {
        // Made anew for each showing, as a shown dialog keeps what the user did in it.
        const std::unique_ptr<QFileDialog> shown =
            madeFirst ? std::move(madeFirst) : std::make_unique<QFileDialog>(window);
        QFileDialog& dialog = *shown;
        SetUpFileDialog(dialog, request);
        // The program asks its own question, once, about the file that it would replace.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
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
        std::optional<GtkLocationField> typedNames;
        if (!save && !PortalShowsTheDialogs()) {
            typedNames.emplace();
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
        // The portal's own dialog has asked about the name that it returns, if it named a file.
        const bool askedAlready = completed.filePath() == chosen && PortalShowsTheDialogs();
        if (askBeforeReplacing && !askedAlready && completed.exists() &&
            !AgreesToReplace(window, dialog.windowTitle(), completed.fileName())) {
            continue;
        }
        return completed.filePath();
    }
}

void KeepFileDialogsWithTheirWindow() {
    if (QGuiApplication::platformName().startsWith(QStringLiteral("wayland"))) {
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    }
}

} // namespace components::qt
