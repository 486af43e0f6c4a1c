// FileDialogAnswers: the answerer that ExecuteFileDialog asks before it shows a dialog.
#include "components/qt/FileDialogAnswers.h"

namespace components::qt {

namespace {

// Dialogs run on the GUI thread only, so one plain variable is enough.
FileDialogAnswerer& Answerer() {
    static FileDialogAnswerer answerer;
    return answerer;
}

} // namespace

void SetFileDialogAnswerer(FileDialogAnswerer answerer) {
    Answerer() = std::move(answerer);
}

const FileDialogAnswerer& CurrentFileDialogAnswerer() {
    return Answerer();
}

} // namespace components::qt
