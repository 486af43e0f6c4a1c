// The classic file dialogs, GetSaveFileNameW and GetOpenFileNameW, for systems without the
// COM dialogs.
#include "WideText.h"
#include "components/Exception.h"
#include "components/win32/FileDialog.h"

#include <algorithm>
#include <string>
#include <vector>

namespace components::win32 {

namespace {

using backend::FileDialogRequest;

// The longest path the dialog can return, in UTF-16 units with the terminating null.
constexpr std::size_t FileNameCapacity = 32768;

// "Text\0*.txt\0All\0*.*\0\0": pairs of description and patterns joined by ';'.
std::wstring Filter(const FileDialogRequest& request) {
    std::wstring filter;
    for (const backend::FileType& type : request.fileTypes) {
        // Each null is appended as a single character; as a string literal it would end at once
        // and add nothing. One type, "Text" with "*.txt", gives "Text\0*.txt\0" and then the
        // closing null.
        filter += Wide(type.description);
        filter += L'\0';
        filter += JoinedPatterns(type);
        filter += L'\0';
    }
    filter += L'\0';
    return filter;
}

DWORD Flags(const FileDialogRequest& request) {
    const TOpenOptions& options = request.options;
    auto flagIf = [](bool on, DWORD flag) { return on ? flag : DWORD{0}; };
    return OFN_EXPLORER | OFN_NOCHANGEDIR |
           flagIf(options.Contains(ofOverwritePrompt), OFN_OVERWRITEPROMPT) |
           flagIf(options.Contains(ofEnableSizing), OFN_ENABLESIZING) |
           flagIf(options.Contains(ofHideReadOnly), OFN_HIDEREADONLY) |
           flagIf(options.Contains(ofFileMustExist), OFN_FILEMUSTEXIST);
}

} // namespace

std::optional<UnicodeString> ShowClassicFileDialog(const FileDialogRequest& request, HWND owner) {
    // The dialog reads the initial name from this buffer and writes the chosen path over it. At
    // most 32767 units are copied in, so a longer name is cut and the last unit stays null.
    std::vector<wchar_t> fileName(FileNameCapacity, L'\0');
    const std::u16string_view initial = request.fileName.view();
    std::copy_n(initial.begin(), std::min(initial.size(), FileNameCapacity - 1), fileName.begin());
    // Kept in a local because the structure only points at the text, which must last until the
    // dialog closes.
    const std::wstring filter = Filter(request);

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = request.fileTypes.empty() ? nullptr : filter.c_str();
    // Counted from 1, so this selects the first file type.
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = fileName.data();
    // Counted in characters, not bytes.
    dialog.nMaxFile = static_cast<DWORD>(fileName.size());
    dialog.lpstrTitle = request.title.IsEmpty() ? nullptr : Wide(request.title);
    dialog.lpstrDefExt =
        request.defaultExtension.IsEmpty() ? nullptr : Wide(request.defaultExtension);
    dialog.Flags = Flags(request);

    const bool save = request.purpose == FileDialogRequest::Purpose::Save;
    if ((save ? ::GetSaveFileNameW(&dialog) : ::GetOpenFileNameW(&dialog)) != FALSE) {
        return FromWide(fileName.data());
    }
    // FALSE stands for both a cancelled and a failed dialog; only this code, zero after a cancel,
    // tells them apart.
    const DWORD error = ::CommDlgExtendedError();
    if (error == 0) {
        return std::nullopt; // the user cancelled
    }
    // The code is shown in decimal: FNERR_BUFFERTOOSMALL, 0x3003, reads as 12291.
    throw Exception(UnicodeString("The file dialog failed (error ") +
                    UnicodeString(static_cast<std::int32_t>(error)) + ").");
}

} // namespace components::win32
