// ExecuteFileDialog: the open and save dialogs, a modal QFileDialog owned by the form's window.
#include "QtText.h"
#include "UnshowableFileNames.h"
#include "components/Exception.h"
#include "components/TForm.h"
#include "components/backend/Backend.h"
#include "components/qt/FileDialogAnswers.h"
#include "components/qt/WidgetOf.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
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

// Qt's own file dialog, with the rules that make it choose exactly the file the user named:
// - Confirming a name that is a pattern, such as the "*.txt" the name field starts with, lists
//   the files that match it and keeps the dialog open, as the desktops' dialogs do. The
//   pattern is never chosen as a file.
// - Qt reads a typed name with a double quote as a list of quoted names ("a" "b") and would
//   choose one of those; this dialog chooses one file, so a quote is part of its name.
// - A file name that is not valid UTF-8 is listed with replacement characters, and that text
//   names another file or none: such a name is refused with a box, and the dialog stays open.
class FileDialog final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    // The file chosen, once the dialog has been accepted.
    [[nodiscard]] QString ChosenFile() const {
        if (!typedChoice_.isEmpty()) {
            return typedChoice_;
        }
        const QStringList chosen = selectedFiles();
        return chosen.isEmpty() ? QString() : chosen.front();
    }

protected:
    void accept() override {
        auto* nameField = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (nameField == nullptr) {
            // A desktop's own dialog, when one stands in, has its own rules and no widgets here.
            QFileDialog::accept();
            return;
        }
        const bool typedWithQuote = nameField->text().contains(QLatin1Char('"'));
        const QString name = typedWithQuote ? TypedPath(nameField->text()) : ChosenFile();
        const QFileInfo file(name);
        if (IsPattern(file.fileName())) {
            if (file.dir() != directory() && file.dir().exists()) {
                setDirectory(file.dir()); // a pattern typed with a folder lists that folder
            }
            ListOnly(file.fileName());
        } else if (qt::NamesAFileQtCannotShow(name)) {
            RefuseUnshowableName(file.fileName());
        } else if (typedWithQuote) {
            AcceptTypedPath(name, *nameField);
        } else {
            QFileDialog::accept();
        }
    }

private:
    // The typed name as a path, the way Qt completes an unquoted one: from the folder shown,
    // with the home folder for a leading "~", and the default extension for a name without
    // any.
    [[nodiscard]] QString TypedPath(QString typed) const {
        if (typed == QStringLiteral("~") || typed.startsWith(QStringLiteral("~/"))) {
            typed.replace(0, 1, QDir::homePath());
        }
        QString path = QDir::cleanPath(directory().absoluteFilePath(typed));
        const QFileInfo file(path);
        if (!defaultSuffix().isEmpty() && !file.isDir() &&
            !file.fileName().contains(QLatin1Char('.'))) {
            path += QLatin1Char('.') + defaultSuffix();
        }
        return path;
    }

    // What QFileDialog::accept does with one name: a folder is opened, and an existing file
    // is replaced only when the user agrees.
    void AcceptTypedPath(const QString& path, QLineEdit& nameField) {
        const QFileInfo file(path);
        if (file.isDir()) {
            setDirectory(path);
            nameField.clear();
            return;
        }
        if (acceptMode() == AcceptSave && file.exists() && !testOption(DontConfirmOverwrite) &&
            QMessageBox::warning(this, windowTitle(),
                                 QFileDialog::tr("%1 already exists.\nDo you want to replace it?")
                                     .arg(file.fileName()),
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) != QMessageBox::Yes) {
            return;
        }
        typedChoice_ = path;
        // Past QFileDialog::accept, which would read the typed name again as a list.
        QDialog::accept(); // NOLINT(bugprone-parent-virtual-call)
    }

    void RefuseUnshowableName(const QString& shownName) {
        QMessageBox::warning(this, windowTitle(),
                             shownName + QStringLiteral("\nThis file's name is not valid UTF-8 "
                                                        "text, so it cannot be used here.\n"
                                                        "Rename the file, or choose another "
                                                        "name."));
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

    QString typedChoice_; // a typed name that Qt's own accept() would have misread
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
    const QString chosen = dialog.ChosenFile();
    if (chosen.isEmpty()) {
        // Confirmed without a file: a failure, which must not pass for a cancel.
        throw Exception("The file dialog was confirmed without a file.");
    }
    return qt::FromQString(QFileInfo(chosen).absoluteFilePath());
}

} // namespace components::backend
