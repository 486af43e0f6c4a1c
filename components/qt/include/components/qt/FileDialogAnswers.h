// FileDialogAnswers: lets a test or a benchmark answer the open and save dialogs in place of
// the user, without showing a dialog.
#pragma once

#include "components/UnicodeString.h"
#include "components/backend/Backend.h"

#include <functional>
#include <optional>
#include <utility>

namespace components::qt {

// Given what the program asks for, the full path the user would choose, or nothing for Cancel.
using FileDialogAnswerer =
    std::function<std::optional<UnicodeString>(const backend::FileDialogRequest&)>;

// While an answerer is set, every open and save dialog is answered by it and not shown. An
// empty answerer, the default, shows the real dialog again.
void SetFileDialogAnswerer(FileDialogAnswerer answerer);
// The answerer set, or an empty one.
[[nodiscard]] const FileDialogAnswerer& CurrentFileDialogAnswerer();

// Sets an answerer for the lifetime of a scope, then shows the real dialogs again.
class ScopedFileDialogAnswerer {
public:
    explicit ScopedFileDialogAnswerer(FileDialogAnswerer answerer) {
        SetFileDialogAnswerer(std::move(answerer));
    }
    ScopedFileDialogAnswerer(const ScopedFileDialogAnswerer&) = delete;
    ScopedFileDialogAnswerer& operator=(const ScopedFileDialogAnswerer&) = delete;
    ScopedFileDialogAnswerer(ScopedFileDialogAnswerer&&) = delete;
    ScopedFileDialogAnswerer& operator=(ScopedFileDialogAnswerer&&) = delete;
    ~ScopedFileDialogAnswerer() { SetFileDialogAnswerer({}); }
};

} // namespace components::qt
