// ExecuteFileDialog: the open and save dialogs, a modal QFileDialog owned by the form's window:
// Qt's own, or the desktop's when Qt shows that instead (DesktopFileDialog.cpp).
#include "DesktopFileDialog.h"
#include "FileDialogQuestions.h"
#include "FileDialogRules.h"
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
#include <QStringList>

#include <memory>

namespace components::backend {

namespace {

// Qt's own file dialog, with the rules that make it choose exactly the file the user named:
// - Confirming a name that is a pattern, such as the "*.txt" the name field starts with, lists
//   the files that match it and keeps the dialog open, as the desktops' dialogs do. The
//   pattern is never chosen as a file, and gets no default extension: "*" lists every file.
// - Qt reads a typed name with a double quote as a list of quoted names ("a" "b") and would
//   choose one of those; this dialog chooses one file, so a quote is part of its name.
// - A file name that is not valid UTF-8 is listed with replacement characters, and that text
//   names another file or none: such a name is refused with a box, and the dialog stays open.
class FileDialog final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    // Qt decides as it makes the dialog whether the desktop's own dialog stands in for it, and
    // then makes none of its widgets. This class is shown only as Qt's own.
    [[nodiscard]] bool IsQtsOwn() const { return NameField() != nullptr; }

    // The file chosen, or nothing when the user cancelled.
    std::optional<QString> Choose(const FileDialogRequest& request) {
        qt::SetUpFileDialog(*this, request);
        if (!request.fileTypes.empty()) {
            setNameFilters(qt::NameFilters(request.fileTypes, qt::FileTypeNames::QtsOwn));
        }
        setDefaultSuffix(qt::ToQString(request.defaultExtension));
        if (!request.fileName.IsEmpty()) {
            // A full path also opens its folder, so the dialog offers the last name again.
            selectFile(qt::ToQString(request.fileName));
        }
        if (exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        if (!typedChoice_.isEmpty()) {
            return typedChoice_;
        }
        const QStringList chosen = selectedFiles();
        return chosen.isEmpty() ? QString() : chosen.front();
    }

protected:
    void accept() override {
        if (!IsQtsOwn()) {
            QFileDialog::accept(); // the desktop's dialog has chosen
            return;
        }
        QLineEdit& nameField = *NameField();
        const QString typedText = nameField.text();
        const bool typedWithQuote = typedText.contains(QLatin1Char('"'));
        const QFileInfo typed(TypedPath(typedText));
        // Qt's own reading of the name, with the default extension, unless it would misread it.
        const QString name = typedWithQuote
                                 ? qt::WithDefaultExtension(typed.filePath(), defaultSuffix())
                                 : selectedFiles().value(0);
        if (!typedText.isEmpty() && qt::IsPattern(typed.fileName())) {
            if (typed.dir() != directory() && typed.dir().exists()) {
                setDirectory(typed.dir()); // a pattern typed with a folder lists that folder
            }
            ListOnly(typed.fileName());
        } else if (qt::NamesAFileQtCannotShow(name)) {
            qt::RefuseUnshowableName(this, windowTitle(), QFileInfo(name).fileName());
        } else if (typedWithQuote) {
            AcceptTypedPath(name, nameField);
        } else {
            QFileDialog::accept();
        }
    }

private:
    [[nodiscard]] QLineEdit* NameField() const {
        return findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    }

    // The typed name as a path, the way Qt reads an unquoted one: from the folder shown, with
    // the home folder for a leading "~".
    [[nodiscard]] QString TypedPath(QString typed) const {
        if (typed == QStringLiteral("~") || typed.startsWith(QStringLiteral("~/"))) {
            typed.replace(0, 1, QDir::homePath());
        }
        return QDir::cleanPath(directory().absoluteFilePath(typed));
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
            !qt::AgreesToReplace(this, windowTitle(), file.fileName())) {
            return;
        }
        typedChoice_ = path;
        // Past QFileDialog::accept, which would read the typed name again as a list.
        QDialog::accept(); // NOLINT(bugprone-parent-virtual-call)
    }

    // Chooses the file type whose patterns hold the pattern, or adds the pattern as a type.
    void ListOnly(const QString& pattern) {
        if (const auto filter = qt::NameFilterHolding(nameFilters(), pattern)) {
            selectNameFilter(*filter);
            return;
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
    QWidget* window = owner != nullptr ? qt::WindowOf(*owner) : nullptr;
    auto dialog = std::make_unique<FileDialog>(window);
    const std::optional<QString> chosen =
        dialog->IsQtsOwn() ? dialog->Choose(request)
                           : qt::ChooseInDesktopFileDialog(request, std::move(dialog));
    if (!chosen) {
        return std::nullopt;
    }
    if (chosen->isEmpty()) {
        // Confirmed without a file: a failure, which must not pass for a cancel.
        throw Exception("The file dialog was confirmed without a file.");
    }
    return qt::FromQString(QFileInfo(*chosen).absoluteFilePath());
}

} // namespace components::backend
