// FileDialogRules: what the open and save dialogs do whichever dialog is shown, Qt's own or a
// desktop's: the request's title, purpose and options, names and patterns, file types.
#pragma once

#include "components/backend/Backend.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QFileDialog;

namespace components::qt {

// The title (Qt's "Open" or "Save As" when the request has none), open or save, whether a name
// must exist, and whether the user is asked before a file is replaced.
void SetUpFileDialog(QFileDialog& dialog, const backend::FileDialogRequest& request);

// A name with * or ? in it is a pattern, never a file's name.
[[nodiscard]] bool IsPattern(const QString& fileName);

// The path with ".extension" added when its file name has no extension of its own. A pattern
// stays a pattern, and a folder stays a folder.
[[nodiscard]] QString WithDefaultExtension(const QString& path, const QString& extension);

// How a dialog names its file types. Qt's own shows "Text (*.txt)". A desktop's dialog shows
// only what comes before the patterns' parenthesis, so there the patterns are part of the name
// too: "Text *.txt(*.txt)", shown as "Text *.txt".
enum class FileTypeNames { QtsOwn, Desktop };

// {Text, [*.txt]} → "Text (*.txt)", the form QFileDialog's name filters take. A type without
// patterns lists every file.
[[nodiscard]] QStringList NameFilters(const std::vector<backend::FileType>& fileTypes,
                                      FileTypeNames names);
// The patterns of a name filter: "Text (*.txt *.text)" gives *.txt and *.text.
[[nodiscard]] QStringList PatternsOf(const QString& nameFilter);
// The first of the name filters whose patterns hold the pattern, if any: a typed pattern
// chooses that file type.
[[nodiscard]] std::optional<QString> NameFilterHolding(const QStringList& nameFilters,
                                                       const QString& pattern);

} // namespace components::qt
