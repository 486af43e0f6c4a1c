// UnshowableFileNames: the folder is read as bytes, which is how the names are on the disk.
#include "UnshowableFileNames.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <string>
#include <system_error>

namespace components::qt {

namespace {

// Bytes whose text, encoded again, gives other bytes: they are not valid UTF-8.
bool IsLossy(const std::string& bytes) {
    const QByteArray name = QByteArray::fromStdString(bytes);
    return QFile::encodeName(QFile::decodeName(name)) != name;
}

} // namespace

bool NamesAFileQtCannotShow(const QString& path) {
    if (!path.contains(QChar::ReplacementCharacter)) {
        return false;
    }
    const QFileInfo file(path);
    const QString folder = file.path();
    std::error_code error;
    std::filesystem::directory_iterator entry(QFile::encodeName(folder).toStdString(), error);
    if (error) {
        // No such folder: the folder's own name may be one that Qt could not decode.
        return folder.contains(QChar::ReplacementCharacter);
    }
    // Any name there that shows as this one could be the file meant, even beside a file that
    // really has this name.
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        const std::string name = entry->path().filename().native();
        if (IsLossy(name) &&
            QFile::decodeName(QByteArray::fromStdString(name)) == file.fileName()) {
            return true;
        }
    }
    return false;
}

} // namespace components::qt
