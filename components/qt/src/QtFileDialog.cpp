// ExecuteFileDialog: the open and save dialogs, a modal QFileDialog owned by the form's window.
#include "QtText.h"
#include "components/Exception.h"
#include "components/TForm.h"
#include "components/backend/Backend.h"
#include "components/qt/FileDialogAnswers.h"
#include "components/qt/WidgetOf.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace components::backend {

namespace {

// {Text, [*.txt]} → "Text (*.txt)", the form QFileDialog's name filters take. A type without
// patterns lists every file.
QStringList NameFilters(const std::vector<FileType>& fileTypes) {
    QStringList filters;
    for (const FileType& type : fileTypes) {
        QStringList patterns;
        for (const UnicodeString& pattern : type.patterns) {
            patterns << qt::ToQString(pattern);
        }
        if (patterns.isEmpty()) {
            patterns << QStringLiteral("*");
        }
        filters << qt::ToQString(type.description) + QStringLiteral(" (") +
                       patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

// A name with * or ? in it is a pattern, never a file's name.
bool IsPattern(const QString& name) {
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

// The patterns of a name filter: "Text (*.txt *.text)" gives *.txt and *.text.
QStringList PatternsOf(const QString& nameFilter) {
    const qsizetype open = nameFilter.lastIndexOf(QLatin1Char('('));
    const qsizetype close = nameFilter.lastIndexOf(QLatin1Char(')'));
    const QString patterns =
        open >= 0 && close > open ? nameFilter.mid(open + 1, close - open - 1) : nameFilter;
    return patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Qt's own file dialog, with the rule that the desktops' dialogs share: confirming a name that
// is a pattern, such as the "*.txt" the name field starts with, lists the files that match it
// and keeps the dialog open. The pattern is never chosen as a file.
class FileDialog final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

protected:
    void accept() override {
        const QStringList chosen = selectedFiles();
        const QFileInfo name(chosen.isEmpty() ? QString() : chosen.front());
        if (!UsesOwnWidgets() || !IsPattern(name.fileName())) {
            QFileDialog::accept();
            return;
        }
        if (name.dir() != directory() && name.dir().exists()) {
            setDirectory(name.dir()); // a pattern typed with a folder lists that folder
        }
        ListOnly(name.fileName());
    }

private:
    // A desktop's own dialog, when one stands in, has its own rules and no widgets here.
    [[nodiscard]] bool UsesOwnWidgets() const {
        return findChild<QWidget*>(QStringLiteral("fileNameEdit")) != nullptr;
    }

    // Chooses the file type whose patterns hold the pattern, or adds the pattern as a type.
    void ListOnly(const QString& pattern) {
        for (const QString& filter : nameFilters()) {
            if (PatternsOf(filter).contains(pattern)) {
                selectNameFilter(filter);
                return;
            }
        }
        setNameFilters(nameFilters() << pattern);
        selectNameFilter(pattern);
    }
};

} // namespace

std::optional<UnicodeString> ExecuteFileDialog(const FileDialogRequest& request, TForm* owner) {
    InitializePlatform();
    if (const qt::FileDialogAnswerer& answerer = qt::CurrentFileDialogAnswerer()) {
        return answerer(request); // a test or benchmark plays the user: no dialog is shown
    }
    const bool save = request.purpose == FileDialogRequest::Purpose::Save;
    // Qt's own dialog unless the desktop provides one and the application allows it.
    FileDialog dialog(owner != nullptr ? qt::WindowOf(*owner) : nullptr);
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
        // Confirmed without a file: a failure, which must not pass for a cancel.
        throw Exception("The file dialog was confirmed without a file.");
    }
    return qt::FromQString(QFileInfo(chosen.front()).absoluteFilePath());
}

} // namespace components::backend
