// UnshowableFileNames: file names that are not valid UTF-8. Qt decodes every file name as
// UTF-8 and shows each byte that does not decode as U+FFFD, so the name it shows, and hands
// back when the user chooses it, names another file or none.
#pragma once

#include <QString>

namespace components::qt {

// Whether the path, as a file dialog gave it, may stand for a file or folder whose real name
// Qt could not decode. A path without U+FFFD is always what it says.
[[nodiscard]] bool NamesAFileQtCannotShow(const QString& path);

} // namespace components::qt
