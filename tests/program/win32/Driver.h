// Driving filedemo.exe from another process as a person would: start it, find its windows,
// click, fill the file dialogs, answer the message boxes, read the memo, close it.
#pragma once

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace driver {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Long enough for a cold Wine; a test that waits this long has failed anyway.
constexpr Clock::duration Patience = 30s;

// Polls the condition every 10 ms until it holds (true) or the time is up (false).
template <class Condition> bool WaitUntil(Condition condition, Clock::duration timeout = Patience) {
    const auto deadline = Clock::now() + timeout;
    while (!condition()) {
        if (Clock::now() >= deadline) {
            return false;
        }
        ::Sleep(10);
    }
    return true;
}

// Throws std::runtime_error with the message: a step of a test that could not be done.
[[noreturn]] void Fail(const std::string& message);

// The Windows name of a Linux path, as Wine maps it: /a/b → Z:\a\b.
std::wstring WindowsPath(std::string_view unixPath);
std::string Narrow(std::wstring_view text);

// Another process's window text (the memo's whole contents), read through WM_GETTEXT.
std::wstring TextOf(HWND window);
void SetTextOf(HWND window, const std::wstring& text);
std::wstring ClassOf(HWND window);
// Presses a button without waiting for what its click starts (a modal dialog).
void Click(HWND button);
// Types the characters into the control as the keyboard does (WM_CHAR; Return is '\r'),
// without waiting for them to arrive.
void Type(HWND control, std::wstring_view text);
// Pastes the text at the end of an EDIT control, through the control itself.
void PasteAtEnd(HWND edit, const std::wstring& text);
// Presses and releases each key in turn on the keyboard (SendInput), for the window that has
// the keyboard focus, as a person does; returns once the system has queued them.
void PressKeys(std::initializer_list<WORD> virtualKeys);
// Types the characters on the keyboard (SendInput, as Unicode characters).
void TypeOnKeyboard(std::wstring_view text);
// The visible dialog (#32770) owned by the window, with that title unless null; null if none.
HWND FindOwnedDialog(HWND owner, const wchar_t* title = nullptr);
HWND WaitForOwnedDialog(HWND owner, const wchar_t* title = nullptr);
// Waits until the window has been destroyed.
void WaitUntilGone(HWND window);
// The static text of a message box.
std::wstring MessageBoxText(HWND box);

// The file name field of a file dialog: the COM dialog's or the classic one's.
HWND FileNameField(HWND dialog);
bool IsClassicFileDialog(HWND dialog);
// Types the name into the dialog's file name field (unless empty) and presses OK.
void ConfirmFileDialog(HWND dialog, const std::wstring& name);
// Presses OK with whatever the name field holds and returns once the dialog has handled it:
// whether the dialog is still open.
bool ConfirmKeepsDialogOpen(HWND dialog);

// A new empty folder in the Windows temp folder, removed with its contents at the end.
class TempFolder {
public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();
    [[nodiscard]] const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

std::string ReadFileBytes(const std::filesystem::path& name);
void WriteFileBytes(const std::filesystem::path& name, std::string_view bytes);

// One running filedemo.exe with its visible main window. Destroying it ends the program if
// it is still running (TerminateProcess), so a failed test leaves nothing behind.
class FileDemo {
public:
    // The build's filedemo.exe, or the program at that Windows path.
    FileDemo();
    explicit FileDemo(const std::wstring& executable);
    FileDemo(const FileDemo&) = delete;
    FileDemo& operator=(const FileDemo&) = delete;
    ~FileDemo();

    [[nodiscard]] HWND Main() const { return main_; }
    [[nodiscard]] HWND SaveButton() const { return saveButton_; }
    [[nodiscard]] HWND OpenButton() const { return openButton_; }
    [[nodiscard]] HWND Memo() const { return memo_; }
    // The program's window that has the keyboard focus, or null.
    [[nodiscard]] HWND Focus() const;
    // Brings the main window to the front, so that the keyboard's input reaches the program.
    void Activate() const;

    // Returns once the program has handled everything sent before: a click's handler has
    // run to its end, including the dialogs it showed.
    void WaitUntilIdle() const;
    // Whether the program is still running.
    [[nodiscard]] bool Running() const;

    // Clicks Save, names the file in the save dialog and confirms; returns the dialog,
    // which is still open if a question box or an error keeps it.
    HWND StartSave(const std::wstring& name);
    // Save whole: no question expected; returns when the handler is done.
    void Save(const std::wstring& name);
    // Open whole: clicks Open, names the file (or keeps the name the dialog starts with when
    // empty), confirms, and returns when the handler is done.
    void Open(const std::wstring& name);

    // Tells the main window, as Windows does when it has moved to a monitor of another
    // resolution, that resolution and the window's suggested rectangle there (WM_DPICHANGED);
    // returns once the program has handled it.
    void MoveToScreen(int pixelsPerInch, const RECT& suggested);

    // Closes the main window as its close box does and returns the exit code.
    DWORD Close();

private:
    PROCESS_INFORMATION process_{};
    HWND main_ = nullptr;
    HWND saveButton_ = nullptr;
    HWND openButton_ = nullptr;
    HWND memo_ = nullptr;
};

inline constexpr const wchar_t* MainCaption = L"File Save and File Open Demonstration";
inline constexpr const wchar_t* SaveTitle = L"The CAPTION of the Save Dialog";
inline constexpr const wchar_t* OpenTitle = L"The CAPTION of the Open Dialog";

} // namespace driver
