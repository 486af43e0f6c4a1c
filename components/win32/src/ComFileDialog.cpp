// The COM file dialogs, IFileSaveDialog and IFileOpenDialog, which Windows Vista introduced.
// This file sees Vista's declarations; the program still starts on older systems, where
// creating the dialog fails first (and the classic dialog shows) and Vista's functions are
// looked up, never imported.
#undef _WIN32_WINNT
#define _WIN32_WINNT 0x0600
#undef WINVER
#define WINVER 0x0600

#include "ComPtr.h"
#include "WideText.h"
#include "components/Exception.h"
#include "components/win32/FileDialog.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace components::win32 {

namespace {

using backend::FileDialogRequest;

void Check(HRESULT result, const char* step) {
    if (FAILED(result)) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
        throw Exception(UnicodeString("The file dialog failed (") + step + ", error " + code +
                        ").");
    }
}

// A function of shell32 that only newer systems have, or null. The program imports nothing
// else from shell32, so it loads it here; a known system DLL, it comes from the system folder,
// and it stays loaded.
template <class Function> Function ShellFunction(const char* name) {
    static const HMODULE shell = ::LoadLibraryW(L"shell32.dll");
    const FARPROC found = shell != nullptr ? ::GetProcAddress(shell, name) : nullptr;
    // Through void (*)(), which converts to any function pointer without a warning.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

// Frees a string that COM allocated for the caller.
struct CoTaskString {
    CoTaskString() = default;
    CoTaskString(const CoTaskString&) = delete;
    CoTaskString& operator=(const CoTaskString&) = delete;
    ~CoTaskString() { ::CoTaskMemFree(text); }
    PWSTR text = nullptr;
};

void SetFileTypes(IFileDialog& dialog, const FileDialogRequest& request) {
    if (request.fileTypes.empty()) {
        return;
    }
    std::vector<std::wstring> patterns; // per type
    for (const backend::FileType& type : request.fileTypes) {
        patterns.push_back(JoinedPatterns(type));
    }
    std::vector<COMDLG_FILTERSPEC> types;
    for (std::size_t i = 0; i < request.fileTypes.size(); ++i) {
        types.push_back({Wide(request.fileTypes[i].description), patterns[i].c_str()});
    }
    Check(dialog.SetFileTypes(static_cast<UINT>(types.size()), types.data()), "SetFileTypes");
    Check(dialog.SetFileTypeIndex(1), "SetFileTypeIndex");
}

// A full path starts the dialog in its folder with its bare name in the name field.
void SetInitialName(IFileDialog& dialog, const UnicodeString& fileName) {
    if (fileName.IsEmpty()) {
        return;
    }
    const std::filesystem::path path(std::wstring(Wide(fileName)));
    if (!path.has_parent_path() || !path.has_filename()) {
        Check(dialog.SetFileName(Wide(fileName)), "SetFileName");
        return;
    }
    ComPtr<IShellItem> folder;
    const std::wstring folderName = path.parent_path().wstring();
    const auto createItem =
        ShellFunction<decltype(&::SHCreateItemFromParsingName)>("SHCreateItemFromParsingName");
    if (createItem != nullptr &&
        SUCCEEDED(createItem(folderName.c_str(), nullptr, IID_IShellItem, folder.ReceiveVoid()))) {
        Check(dialog.SetFolder(folder.Get()), "SetFolder");
    }
    Check(dialog.SetFileName(path.filename().c_str()), "SetFileName");
}

// The component's options decide; the dialog's defaults differ between systems.
void SetOptions(IFileDialog& dialog, const FileDialogRequest& request) {
    FILEOPENDIALOGOPTIONS options = 0;
    Check(dialog.GetOptions(&options), "GetOptions");
    auto setIf = [&options](bool on, FILEOPENDIALOGOPTIONS flag) {
        options = on ? (options | flag) : (options & ~flag);
    };
    setIf(request.options.Contains(ofOverwritePrompt), FOS_OVERWRITEPROMPT);
    setIf(request.options.Contains(ofFileMustExist), FOS_FILEMUSTEXIST);
    options |= FOS_FORCEFILESYSTEM; // the program needs a file system path
    Check(dialog.SetOptions(options), "SetOptions");
}

} // namespace

FileDialogOutcome ShowComFileDialog(const FileDialogRequest& request, HWND owner) {
    const bool save = request.purpose == FileDialogRequest::Purpose::Save;
    ComPtr<IFileDialog> dialog;
    if (FAILED(::CoCreateInstance(save ? CLSID_FileSaveDialog : CLSID_FileOpenDialog, nullptr,
                                  CLSCTX_INPROC_SERVER, IID_IFileDialog, dialog.ReceiveVoid()))) {
        return {false, std::nullopt};
    }
    if (!request.title.IsEmpty()) {
        Check(dialog->SetTitle(Wide(request.title)), "SetTitle");
    }
    SetFileTypes(*dialog.Get(), request);
    if (!request.defaultExtension.IsEmpty()) {
        Check(dialog->SetDefaultExtension(Wide(request.defaultExtension)), "SetDefaultExtension");
    }
    SetInitialName(*dialog.Get(), request.fileName);
    SetOptions(*dialog.Get(), request);

    const HRESULT shown = dialog->Show(owner);
    if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED)) {
        return {true, std::nullopt};
    }
    Check(shown, "Show");
    ComPtr<IShellItem> result;
    Check(dialog->GetResult(result.Receive()), "GetResult");
    CoTaskString path;
    Check(result->GetDisplayName(SIGDN_FILESYSPATH, &path.text), "GetDisplayName");
    return {true, FromWide(path.text)};
}

} // namespace components::win32
