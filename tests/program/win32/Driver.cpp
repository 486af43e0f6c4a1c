// The steps of driving filedemo.exe: processes, windows, dialogs and files.
#include "Driver.h"

#include <atomic>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

namespace driver {

namespace {

// The file dialogs' file name fields: the COM dialog's edit, the classic dialog's combo box.
constexpr int ComFileNameId = 0x480;
constexpr int ClassicFileNameId = 0x47c;
// A message box's text is the static control with this id.
constexpr int MessageTextId = 0xFFFF;
// Limits each sent message by itself, so a program that hangs makes the step fail after 30 seconds
// instead of blocking the whole run. A function that sends three messages may wait three times as
// long.
constexpr UINT SendTimeoutMs = 30000;

// Carries the query through the LPARAM of EnumWindows: owner and title go in, found comes out. It
// can live on the caller's stack because EnumWindows makes its callbacks before it returns.
struct DialogSearch {
    HWND owner;
    const wchar_t* title;
    HWND found;
};

// Returns TRUE to go on to the next top-level window and FALSE to stop, so the first match wins.
BOOL CALLBACK MatchDialog(HWND window, LPARAM search) {
    auto& query = *reinterpret_cast<DialogSearch*>(search);
    // These tests come before the title because TextOf sends a message to the window and may wait
    // for its answer; unrelated windows on the desktop are never asked.
    if (::GetWindow(window, GW_OWNER) != query.owner || ::IsWindowVisible(window) == FALSE ||
        ClassOf(window) != L"#32770") {
        return TRUE;
    }
    if (query.title != nullptr && TextOf(window) != query.title) {
        return TRUE;
    }
    query.found = window;
    return FALSE;
}

struct MainWindowSearch {
    DWORD processId;
    HWND found;
};

// Takes a window for the main one if it belongs to the started process, is visible, has no owner
// and bears MainCaption. The process id is compared first, so that windows of other programs are
// not sent a message by TextOf.
BOOL CALLBACK MatchMainWindow(HWND window, LPARAM search) {
    auto& query = *reinterpret_cast<MainWindowSearch*>(search);
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    if (processId == query.processId && ::IsWindowVisible(window) != FALSE &&
        ::GetWindow(window, GW_OWNER) == nullptr && TextOf(window) == MainCaption) {
        query.found = window;
        return FALSE;
    }
    return TRUE;
}

// Looks at the direct children first, then searches below each child in turn, depth first. The
// parent must not be null, or FindWindowExW would search the desktop's top-level windows.
HWND FindDescendant(HWND parent, const wchar_t* className) {
    if (const HWND direct = ::FindWindowExW(parent, nullptr, className, nullptr)) {
        return direct;
    }
    for (HWND child = ::FindWindowExW(parent, nullptr, nullptr, nullptr); child != nullptr;
         child = ::FindWindowExW(parent, child, nullptr, nullptr)) {
        if (const HWND found = FindDescendant(child, className)) {
            return found;
        }
    }
    return nullptr;
}

// Hands over the whole sequence in one call, so that no other input gets in between its events.
// SendInput returns how many events it queued; fewer than given is a failure.
void SendKeyboardInput(std::vector<INPUT>& input) {
    if (::SendInput(static_cast<UINT>(input.size()), input.data(), sizeof(INPUT)) != input.size()) {
        Fail("the keyboard's input was refused (error " + std::to_string(::GetLastError()) + ")");
    }
}

// Serves two kinds of event. With a virtual key and character 0, the scan code is looked up from
// the key; with virtual key 0 and KEYEVENTF_UNICODE, the scan code field holds the UTF-16 unit
// itself, such as 0x4D for "M".
INPUT KeyInput(WORD virtualKey, WORD character, DWORD flags) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.wScan = character != 0
                         ? character
                         : static_cast<WORD>(::MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = flags;
    return input;
}

std::wstring ExecutablePath() {
    return WindowsPath(FILEDEMO_EXE);
}

} // namespace

void Fail(const std::string& message) {
    throw std::runtime_error(message);
}

// The path must be absolute: its leading slash becomes the backslash after the drive.
std::wstring WindowsPath(std::string_view unixPath) {
    std::wstring path = L"Z:";
    for (const char c : unixPath) {
        // Going through unsigned char keeps a byte above 0x7F from being sign-extended where char
        // is signed: 0xE9 becomes 0x00E9, not 0xFFE9.
        path += c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(c));
    }
    return path;
}

// Converts to UTF-8 in two calls, the first of which only measures. The length is passed
// explicitly, so no terminating null is counted, and an empty text gives an empty string.
std::string Narrow(std::wstring_view text) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(),
                          size, nullptr, nullptr);
    return narrow;
}

std::wstring TextOf(HWND window) {
    DWORD_PTR length = 0;
    if (::SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, SendTimeoutMs,
                              &length) == 0) {
        Fail("the window does not answer WM_GETTEXTLENGTH");
    }
    // WM_GETTEXT counts the terminating null in the buffer size it is given: "My notes" has length
    // 8 and needs 9 places.
    std::vector<wchar_t> text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (::SendMessageTimeoutW(window, WM_GETTEXT, text.size(),
                              reinterpret_cast<LPARAM>(text.data()), SMTO_NORMAL, SendTimeoutMs,
                              &copied) == 0) {
        Fail("the window does not answer WM_GETTEXT");
    }
    // The text may change between the two messages, and the length reported first may be larger
    // than the text. The smaller number leaves out the terminator and any unused places.
    return {text.data(), std::min<std::size_t>(copied, length)};
}

// Sent, not posted: the window has dealt with the text when this returns, so ConfirmFileDialog can
// press OK right after it.
void SetTextOf(HWND window, const std::wstring& text) {
    DWORD_PTR result = 0;
    if (::SendMessageTimeoutW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                              SMTO_NORMAL, SendTimeoutMs, &result) == 0) {
        Fail("the window does not answer WM_SETTEXT");
    }
}

// A failed call gives an empty name, which equals no class the callers compare with, so a window
// that vanishes during a search is passed over.
std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    const int length = ::GetClassNameW(window, name, static_cast<int>(std::size(name)));
    return {name, static_cast<std::size_t>(length > 0 ? length : 0)};
}

void Click(HWND button) {
    // Callers pass the result of GetDlgItem unchecked. Null must be caught here, because
    // PostMessageW would take it as a message to the calling thread.
    if (button == nullptr || ::PostMessageW(button, BM_CLICK, 0, 0) == FALSE) {
        Fail("the button cannot be clicked");
    }
}

void Type(HWND control, std::wstring_view text) {
    for (const wchar_t c : text) {
        // The 1 is the repeat count. Posted messages keep their order among themselves, but a
        // message sent afterwards may be handled before them, so a caller that needs the text must
        // poll for it.
        if (::PostMessageW(control, WM_CHAR, c, 1) == FALSE) {
            Fail("cannot type into the window");
        }
    }
}

void PasteAtEnd(HWND edit, const std::wstring& text) {
    DWORD_PTR end = 0;
    DWORD_PTR ignored = 0;
    // The order matters: the selection is set empty at the end of the text, so that EM_REPLACESEL
    // inserts there and replaces nothing. FALSE means that the insertion cannot be undone.
    if (::SendMessageTimeoutW(edit, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, SendTimeoutMs, &end) ==
            0 ||
        ::SendMessageTimeoutW(edit, EM_SETSEL, end, static_cast<LPARAM>(end), SMTO_NORMAL,
                              SendTimeoutMs, &ignored) == 0 ||
        ::SendMessageTimeoutW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()),
                              SMTO_NORMAL, SendTimeoutMs, &ignored) == 0) {
        Fail("the edit control does not take the pasted text");
    }
}

// Each key is released before the next goes down, so this cannot press combinations: Escape and
// Tab give Escape down, Escape up, Tab down, Tab up.
void PressKeys(std::initializer_list<WORD> virtualKeys) {
    std::vector<INPUT> input;
    for (const WORD key : virtualKeys) {
        input.push_back(KeyInput(key, 0, 0));
        input.push_back(KeyInput(key, 0, KEYEVENTF_KEYUP));
    }
    SendKeyboardInput(input);
}

void TypeOnKeyboard(std::wstring_view text) {
    std::vector<INPUT> input;
    for (const wchar_t c : text) {
        input.push_back(KeyInput(0, static_cast<WORD>(c), KEYEVENTF_UNICODE));
        input.push_back(KeyInput(0, static_cast<WORD>(c), KEYEVENTF_UNICODE | KEYEVENTF_KEYUP));
    }
    SendKeyboardInput(input);
}

HWND FindOwnedDialog(HWND owner, const wchar_t* title) {
    DialogSearch search{owner, title, nullptr};
    ::EnumWindows(&MatchDialog, reinterpret_cast<LPARAM>(&search));
    // EnumWindows also returns FALSE when the callback stops it at a match, so only this field
    // tells whether a dialog was found.
    return search.found;
}

HWND WaitForOwnedDialog(HWND owner, const wchar_t* title) {
    HWND dialog = nullptr;
    // The condition stores the handle it finds, so the dialog returned is the one that ended the
    // wait.
    if (!WaitUntil([&] { return (dialog = FindOwnedDialog(owner, title)) != nullptr; })) {
        Fail("no dialog titled \"" + Narrow(title != nullptr ? title : L"(any)") + "\" appeared");
    }
    return dialog;
}

void WaitUntilGone(HWND window) {
    if (!WaitUntil([window] { return ::IsWindow(window) == FALSE; })) {
        Fail("the window \"" + Narrow(TextOf(window)) + "\" did not go away");
    }
}

std::wstring MessageBoxText(HWND box) {
    const HWND text = ::GetDlgItem(box, MessageTextId);
    if (text == nullptr) {
        Fail("the message box has no text");
    }
    return TextOf(text);
}

bool IsClassicFileDialog(HWND dialog) {
    return ::GetDlgItem(dialog, ClassicFileNameId) != nullptr;
}

HWND FileNameField(HWND dialog) {
    HWND field = nullptr;
    // The classic dialog's edit can lie more than one level below this control, as in a
    // ComboBoxEx32 that holds a ComboBox that holds the Edit; hence the recursive search.
    if (const HWND combo = ::GetDlgItem(dialog, ClassicFileNameId)) {
        field = FindDescendant(combo, L"Edit");
    } else {
        field = ::GetDlgItem(dialog, ComFileNameId);
    }
    if (field == nullptr || ClassOf(field) != L"Edit") {
        Fail("the file dialog has no file name field");
    }
    return field;
}

void ConfirmFileDialog(HWND dialog, const std::wstring& name) {
    // An empty name leaves the field as the dialog filled it, which is how a test opens the last
    // file again.
    if (!name.empty()) {
        SetTextOf(FileNameField(dialog), name);
    }
    Click(::GetDlgItem(dialog, IDOK));
}

bool ConfirmKeepsDialogOpen(HWND dialog) {
    // OK's own notification, sent: it returns after the dialog has acted on it. A dialog that
    // ends hides at once.
    const HWND ok = ::GetDlgItem(dialog, IDOK);
    DWORD_PTR result = 0;
    if (ok == nullptr || ::SendMessageTimeoutW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                                               reinterpret_cast<LPARAM>(ok), SMTO_NORMAL,
                                               SendTimeoutMs, &result) == 0) {
        Fail("the file dialog does not take OK");
    }
    // A dialog that has ended may be hidden but not yet destroyed, so either sign counts as
    // closed. Callers that need it destroyed still call WaitUntilGone.
    return ::IsWindow(dialog) != FALSE && ::IsWindowVisible(dialog) != FALSE;
}

TempFolder::TempFolder() {
    static std::atomic<int> counter{0};
    wchar_t base[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH + 1, base);
    // The process id and the tick count set runs apart; the counter sets apart two folders that
    // one process makes within the same tick.
    path_ = std::filesystem::path(base) /
            (L"filedemo-test-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
             std::to_wstring(::GetTickCount64()) + L"-" + std::to_wstring(counter++));
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // Read-only files would stop the removal.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
        ::SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    // The error is dropped: what cannot be removed stays on the disk and does not fail the test.
    std::filesystem::remove_all(path_, ignored);
}

std::string ReadFileBytes(const std::filesystem::path& name) {
    // Binary mode keeps CR LF as two bytes, so tests compare exactly what is on the disk.
    std::ifstream file(name, std::ios::binary);
    if (!file) {
        Fail("cannot read " + Narrow(name.wstring()));
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return std::move(bytes).str();
}

void WriteFileBytes(const std::filesystem::path& name, std::string_view bytes) {
    std::ofstream file(name, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Also catches a file that could not be opened, since writing to a failed stream leaves it
    // failed.
    if (!file) {
        Fail("cannot write " + Narrow(name.wstring()));
    }
}

FileDemo::FileDemo() : FileDemo(ExecutablePath()) {}

FileDemo::FileDemo(const std::wstring& exe) {
    // The quotes keep a path with spaces together as the first argument. The string is not const
    // because CreateProcessW may write into the command line it is given.
    std::wstring commandLine = L"\"" + exe + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    if (::CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                         nullptr, &startup, &process_) == FALSE) {
        Fail("cannot start " + Narrow(exe) + " (error " + std::to_string(::GetLastError()) + ")");
    }
    MainWindowSearch search{process_.dwProcessId, nullptr};
    // Ends as soon as the window is found or the process has ended, so a crash at start-up is
    // reported at once and not after the full wait.
    const bool appeared = WaitUntil([&] {
        ::EnumWindows(&MatchMainWindow, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr || !Running();
    });
    if (!appeared || search.found == nullptr) {
        Fail(Running() ? "the main window did not appear" : "the program ended at start-up");
    }
    main_ = search.found;
    saveButton_ = ::FindWindowExW(main_, nullptr, L"Button", L"Save");
    openButton_ = ::FindWindowExW(main_, nullptr, L"Button", L"Open");
    memo_ = ::FindWindowExW(main_, nullptr, L"Edit", nullptr);
    if (saveButton_ == nullptr || openButton_ == nullptr || memo_ == nullptr) {
        Fail("the main window lacks the Save button, the Open button or the memo");
    }
    WaitUntilIdle();
}

FileDemo::~FileDemo() {
    // TerminateProcess does not wait for the end. The wait gives the program up to ten seconds to
    // go and release its files, so that a TempFolder declared before this object can be removed
    // after it.
    if (Running()) {
        ::TerminateProcess(process_.hProcess, 1);
        ::WaitForSingleObject(process_.hProcess, 10000);
    }
    ::CloseHandle(process_.hThread);
    ::CloseHandle(process_.hProcess);
}

bool FileDemo::Running() const {
    // A wait of 0 ms only asks: the process handle is signalled once the process has ended, and a
    // timeout means that it still runs.
    return ::WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
}

HWND FileDemo::Focus() const {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    // GetFocus would see only the calling thread's own windows; this asks about the program's
    // first thread.
    return ::GetGUIThreadInfo(process_.dwThreadId, &info) != FALSE ? info.hwndFocus : nullptr;
}

void FileDemo::Activate() const {
    if (::GetForegroundWindow() != main_) {
        ::SetForegroundWindow(main_);
    }
    // The system may refuse or delay the change, so the window actually in front decides, not the
    // result of the call.
    if (!WaitUntil([this] { return ::GetForegroundWindow() == main_; })) {
        Fail("the main window does not come to the front");
    }
}

void FileDemo::WaitUntilIdle() const {
    DWORD_PTR result = 0;
    if (::SendMessageTimeoutW(main_, WM_NULL, 0, 0, SMTO_NORMAL, SendTimeoutMs, &result) == 0) {
        Fail("the program does not answer (busy, or a dialog is waiting)");
    }
}

HWND FileDemo::StartSave(const std::wstring& name) {
    Click(saveButton_);
    const HWND dialog = WaitForOwnedDialog(main_, SaveTitle);
    ConfirmFileDialog(dialog, name);
    return dialog;
}

void FileDemo::Save(const std::wstring& name) {
    const HWND dialog = StartSave(name);
    HWND question = nullptr;
    // The result is not needed: if neither a question nor the end of the dialog comes in time,
    // WaitUntilGone below fails.
    WaitUntil([&] {
        question = FindOwnedDialog(dialog);
        return question != nullptr || ::IsWindow(dialog) == FALSE;
    });
    if (question != nullptr) {
        Fail("the save dialog asks: " + Narrow(MessageBoxText(question)));
    }
    WaitUntilGone(dialog);
    WaitUntilIdle();
}

void FileDemo::Open(const std::wstring& name) {
    Click(openButton_);
    const HWND dialog = WaitForOwnedDialog(main_, OpenTitle);
    ConfirmFileDialog(dialog, name);
    // A message box that keeps the dialog open is not looked for here; it shows as a failure of
    // this wait.
    WaitUntilGone(dialog);
    WaitUntilIdle();
}

void FileDemo::MoveToScreen(int pixelsPerInch, const RECT& suggested) {
    // The message carries a pointer to the rectangle, which Wine hands from process to process
    // as it is: the rectangle goes into the program's own memory.
    void* const rectangle = ::VirtualAllocEx(process_.hProcess, nullptr, sizeof(RECT),
                                             MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (rectangle == nullptr || ::WriteProcessMemory(process_.hProcess, rectangle, &suggested,
                                                     sizeof(RECT), nullptr) == FALSE) {
        Fail("cannot write the suggested rectangle into the program's memory");
    }
    constexpr UINT WindowResolutionChanged = 0x02E0; // WM_DPICHANGED
    // Both halves of wParam carry the resolution, horizontal and vertical: 144 is sent as 144 and
    // 144.
    const auto resolution = static_cast<WORD>(pixelsPerInch);
    DWORD_PTR result = 0;
    // The result is kept and tested only after the memory is freed, because Fail throws. The
    // message must be sent, not posted, as the program reads the rectangle while handling it.
    const LRESULT sent = ::SendMessageTimeoutW(
        main_, WindowResolutionChanged, MAKEWPARAM(resolution, resolution),
        reinterpret_cast<LPARAM>(rectangle), SMTO_NORMAL, SendTimeoutMs, &result);
    ::VirtualFreeEx(process_.hProcess, rectangle, 0, MEM_RELEASE);
    if (sent == 0) {
        Fail("the program does not answer WM_DPICHANGED");
    }
}

DWORD FileDemo::Close() {
    ::PostMessageW(main_, WM_CLOSE, 0, 0);
    if (::WaitForSingleObject(process_.hProcess, 30000) != WAIT_OBJECT_0) {
        Fail("the program did not end after its window was closed");
    }
    DWORD exitCode = 0;
    ::GetExitCodeProcess(process_.hProcess, &exitCode);
    // The process handle stays open after the end, so the code can still be read; the destructor
    // then finds nothing running and just closes the handles.
    return exitCode;
}

} // namespace driver
