// FileDialogRules: of a name, its last component decides; the folders before it may hold
// anything.
#include "FileDialogRules.h"

#include "QtText.h"

#include <QFileDialog>
#include <QFileInfo>

namespace components::qt {

// Applies a request to a QFileDialog and does the text work on names and name filters that goes
// with it. NameFilters writes the filter strings and PatternsOf reads them back for
// NameFilterHolding, so both must keep to the same form: patterns separated by spaces inside the
// last parentheses.
void SetUpFileDialog(QFileDialog& dialog, const backend::FileDialogRequest& request) {
    using backend::FileDialogRequest;
    if (!request.title.IsEmpty()) {
        dialog.setWindowTitle(ToQString(request.title));
    }
    const bool save = request.purpose == FileDialogRequest::Purpose::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Opening a name that does not exist yet is allowed unless the options forbid it:
    // ExistingFile would refuse it.
    const bool mustExist = !save && request.options.Contains(ofFileMustExist);
    dialog.setFileMode(mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // The option is the negative of the request's. ChooseInDesktopFileDialog turns it on after
    // this call, so that order matters there.
    dialog.setOption(QFileDialog::DontConfirmOverwrite,
                     !request.options.Contains(ofOverwritePrompt));
}

bool IsPattern(const QString& fileName) {
    return fileName.contains(QLatin1Char('*')) || fileName.contains(QLatin1Char('?'));
}

QString WithDefaultExtension(const QString& path, const QString& extension) {
    const QFileInfo file(path);
    // Any dot counts as an extension, even a leading or trailing one: with "txt", "notes" becomes
    // "notes.txt", but "notes." and ".notes" stay.
    if (extension.isEmpty() || file.fileName().contains(QLatin1Char('.')) ||
        IsPattern(file.fileName()) || file.isDir()) {
        return path;
    }
    return path + QLatin1Char('.') + extension;
}

QStringList NameFilters(const std::vector<backend::FileType>& fileTypes, FileTypeNames names) {
    QStringList filters;
    for (const backend::FileType& type : fileTypes) {
        QStringList patterns;
        for (const UnicodeString& pattern : type.patterns) {
            patterns << ToQString(pattern);
        }
        const QString description = ToQString(type.description);
        // Decided before the "*" below is filled in, so a type "All" without patterns becomes
        // "All(*)", not "All *(*)".
        const QString shown = names == FileTypeNames::Desktop && !patterns.isEmpty()
                                  ? description + QLatin1Char(' ') + patterns.join(QLatin1Char(' '))
                                  : description;
        if (patterns.isEmpty()) {
            patterns << QStringLiteral("*");
        }
        // No space before the parenthesis: a desktop's dialog would show it.
        const QLatin1StringView before(names == FileTypeNames::Desktop ? "(" : " (");
        filters << shown + before + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

QStringList PatternsOf(const QString& nameFilter) {
    // Searching from the end skips parentheses in the description: "Text (old) (*.txt)" gives
    // *.txt. Without a pair, the whole string is split.
    const qsizetype open = nameFilter.lastIndexOf(QLatin1Char('('));
    const qsizetype close = nameFilter.lastIndexOf(QLatin1Char(')'));
    const QString patterns =
        open >= 0 && close > open ? nameFilter.mid(open + 1, close - open - 1) : nameFilter;
    return patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

std::optional<QString> NameFilterHolding(const QStringList& nameFilters, const QString& pattern) {
    for (const QString& filter : nameFilters) {
        // Whole patterns are compared, case included: "*.TXT" does not find "*.txt", and
        // ShowPattern then adds a type for it.
        if (PatternsOf(filter).contains(pattern)) {
            return filter;
        }
    }
    return std::nullopt;
}

} // namespace components::qt
