// filedemo.exe driven from outside as a person would use it: its window (also moved to a
// monitor of another resolution), Save, Open (and where it leaves the memo's view), the
// overwrite question, the error boxes, an Open onto a long memo, and closing with exit code 0.
#include "Driver.h"
#include "FileNamePattern.h"
#include "MemoText.h"
#include "TableText.h"
#include "WindowLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace driver {
namespace {

using filedemo::test::TableBytes;

// The handle of the font that a control draws with.
HGDIOBJ FontOf(HWND control) {
    DWORD_PTR font = 0;
    ::SendMessageTimeoutW(control, WM_GETFONT, 0, 0, SMTO_NORMAL, 10000, &font);
    return reinterpret_cast<HGDIOBJ>(font);
}

// The key arrives as a posted message, which the program's message loop handles.
void PressTab(const FileDemo& program) {
    const HWND focus = program.Focus();
    ::PostMessageW(focus, WM_KEYDOWN, VK_TAB, 0);
    ::PostMessageW(focus, WM_KEYUP, VK_TAB, 0);
}

LONG_PTR StyleOf(HWND window) {
    return ::GetWindowLongPtrW(window, GWL_STYLE);
}

// A case may take several steps in one run of filedemo.exe: a start of the 32-bit program
// costs seconds where its loader is emulated.
class FileDemoTest : public ::testing::Test {
protected:
    TempFolder folder_;
    std::filesystem::path table_ = folder_.Path() / L"table.txt";
};

// A new window: the focus on Save and Tab going round, the designed layout at this resolution,
// and closing it ends the program. A suite of its own: the one case that the resolution changes.
class WindowTest : public FileDemoTest {};

TEST_F(WindowTest, HasTheDesignedFocusOrderAndLayoutAtThisResolution) {
    FileDemo program;
    auto focusReaches = [&program](HWND control) {
        return WaitUntil([&] { return program.Focus() == control; });
    };
    EXPECT_TRUE(focusReaches(program.SaveButton()));
    PressTab(program);
    EXPECT_TRUE(focusReaches(program.OpenButton()));
    PressTab(program);
    EXPECT_TRUE(focusReaches(program.Memo()));
    PressTab(program);
    EXPECT_TRUE(focusReaches(program.SaveButton()));

    const HDC screen = ::GetDC(nullptr);
    const int pixelsPerInch = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    ASSERT_EQ(pixelsPerInch, DesktopPixelsPerInch()) << "the desktop has another resolution";
    PasteAtEnd(program.Memo(), L"first\r\nsecond");
    EXPECT_EQ(LayoutOf(program), DesignedLayout(pixelsPerInch));

    const LONG_PTR frame = StyleOf(program.Main());
    EXPECT_EQ(frame & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
    // Long lines wrap: a vertical scroll bar and no horizontal scrolling.
    const LONG_PTR memoStyle = StyleOf(program.Memo());
    EXPECT_TRUE(memoStyle & ES_MULTILINE);
    EXPECT_TRUE(memoStyle & WS_VSCROLL);
    EXPECT_FALSE(memoStyle & WS_HSCROLL);
    EXPECT_FALSE(memoStyle & ES_AUTOHSCROLL);
    EXPECT_FALSE(memoStyle & ES_READONLY);

    // Closing the window ends the program, with exit code 0.
    EXPECT_EQ(program.Close(), 0U);
    EXPECT_FALSE(program.Running());
}

// Windows tells a window that has moved to a monitor of another resolution (WM_DPICHANGED);
// Wine, with one resolution for every screen, never does, so the test tells it as Windows
// would. The window takes the suggested place and looks as one started at that resolution,
// and, moved back, as it did.
TEST_F(FileDemoTest, MovedToAMonitorOfAnotherResolutionLooksAsStartedThere) {
    FileDemo program;
    PasteAtEnd(program.Memo(), L"first\r\nsecond");
    const Layout started = LayoutOf(program);
    const int here = DesktopPixelsPerInch();
    int current = here;
    for (const int pixelsPerInch : {here == 96 ? 144 : 96, here}) {
        SCOPED_TRACE("moved to " + std::to_string(pixelsPerInch) + " pixels per inch");
        // Windows' suggestion: the window's size scaled to the new resolution, where the other
        // monitor begins.
        RECT window{};
        ::GetWindowRect(program.Main(), &window);
        auto scaled = [&](LONG length) { return ::MulDiv(length, pixelsPerInch, current); };
        const POINT corner{window.left + 40, window.top + 30};
        const RECT suggested{corner.x, corner.y, corner.x + scaled(window.right - window.left),
                             corner.y + scaled(window.bottom - window.top)};
        program.MoveToScreen(pixelsPerInch, suggested);
        current = pixelsPerInch;

        EXPECT_EQ(LayoutOf(program), DesignedLayout(pixelsPerInch));
        ::GetWindowRect(program.Main(), &window);
        EXPECT_EQ(window.left, suggested.left);
        EXPECT_EQ(window.top, suggested.top);
        // The controls share the form's new font.
        EXPECT_EQ(FontOf(program.OpenButton()), FontOf(program.SaveButton()));
        EXPECT_EQ(FontOf(program.Memo()), FontOf(program.SaveButton()));
    }
    EXPECT_EQ(LayoutOf(program), started);
    EXPECT_EQ(program.Close(), 0U);
}

// Dialogs that are cancelled change nothing; a Save adds the default extension and leaves the
// memo as it was, and the saved table opens back.
TEST_F(FileDemoTest, CancelledDialogsChangeNothingAndASavedTableOpensBack) {
    FileDemo program;
    for (HWND button : {program.SaveButton(), program.OpenButton()}) {
        Click(button);
        const HWND dialog = WaitForOwnedDialog(program.Main());
        Click(::GetDlgItem(dialog, IDCANCEL));
        WaitUntilGone(dialog);
        program.WaitUntilIdle();
    }
    EXPECT_EQ(TextOf(program.Memo()), L"");
    EXPECT_TRUE(std::filesystem::is_empty(folder_.Path()));

    program.Save((folder_.Path() / L"table").wstring());
    EXPECT_EQ(ReadFileBytes(table_), TableBytes);
    EXPECT_EQ(TextOf(program.Memo()), L"");

    program.Open(table_.wstring());
    EXPECT_EQ(Lines(TextOf(program.Memo())), TableSentences());
    EXPECT_EQ(program.Close(), 0U);
}

// A Save over an existing file asks first. A close request to the main window while the
// question waits changes nothing; No keeps the file, Yes replaces it.
TEST_F(FileDemoTest, OverwriteQuestionIgnoresACloseRequestNoKeepsTheFileYesReplacesIt) {
    WriteFileBytes(table_, "old contents");
    FileDemo program;
    HWND dialog = program.StartSave(table_.wstring());
    HWND question = WaitForOwnedDialog(dialog);
    EXPECT_FALSE(MessageBoxText(question).empty());

    // As the task bar sends it; sent, so that it has been handled when the call returns.
    DWORD_PTR ignored = 0;
    ::SendMessageTimeoutW(program.Main(), WM_CLOSE, 0, 0, SMTO_NORMAL, 30000, &ignored);
    const bool stillAsking = ::IsWindow(question) != FALSE;
    if (!stillAsking) {
        // Whatever the program then did, it has done it once it has ended.
        WaitUntil([&] { return !program.Running(); });
    }
    EXPECT_EQ(ReadFileBytes(table_), "old contents") << "saved without a Yes";
    ASSERT_TRUE(stillAsking) << "the close request took the question away";
    ASSERT_TRUE(program.Running());

    // No, and back in the save dialog, which the user then cancels: nothing is written, and
    // the program goes on.
    Click(::GetDlgItem(question, IDNO));
    WaitUntilGone(question);
    ASSERT_TRUE(::IsWindowVisible(dialog));
    Click(::GetDlgItem(dialog, IDCANCEL));
    WaitUntilGone(dialog);
    program.WaitUntilIdle();
    EXPECT_EQ(ReadFileBytes(table_), "old contents");

    dialog = program.StartSave(table_.wstring());
    question = WaitForOwnedDialog(dialog);
    Click(::GetDlgItem(question, IDYES));
    WaitUntilGone(dialog);
    program.WaitUntilIdle();
    EXPECT_EQ(ReadFileBytes(table_), TableBytes);
    EXPECT_EQ(program.Close(), 0U);
}

// Whether the memo shows the whole of its last line of text (the text ends with a line break,
// so the control's last line is the empty one after it).
bool LastLineInView(HWND memo) {
    const auto lines = static_cast<int>(::SendMessageW(memo, EM_GETLINECOUNT, 0, 0));
    const auto lineStart = [memo](int line) {
        return static_cast<int>(::SendMessageW(memo, EM_LINEINDEX, static_cast<WPARAM>(line), 0));
    };
    const int top = TopOfCharacter(memo, lineStart(lines - 2));
    const int height = top - TopOfCharacter(memo, lineStart(lines - 3));
    RECT client{};
    ::GetClientRect(memo, &client);
    return top >= 0 && top + height <= client.bottom;
}

// Open appends one sentence per row; a second Open starts in the file's folder with its name
// and appends below. Each Open ends with its last line in view, even when the user had moved
// the caret and the view to the start of a memo longer than the control shows.
TEST_F(FileDemoTest, OpenAppendsOneSentencePerRowAndEndsWithTheLastLineInView) {
    WriteFileBytes(table_, TableBytes);
    FileDemo program;
    program.Open(table_.wstring());
    EXPECT_EQ(Lines(TextOf(program.Memo())), TableSentences());

    program.Open(L"");
    std::vector<std::wstring> twice = TableSentences();
    const std::vector<std::wstring> once = TableSentences();
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(Lines(TextOf(program.Memo())), twice);
    EXPECT_TRUE(LastLineInView(program.Memo()));

    ::SendMessageW(program.Memo(), EM_SETSEL, 0, 0);
    ::SendMessageW(program.Memo(), EM_SCROLLCARET, 0, 0);
    ASSERT_FALSE(LastLineInView(program.Memo())) << "the memo shows all of its 34 lines at once";
    program.Open(L"");
    ASSERT_EQ(Lines(TextOf(program.Memo())).size(), 3U * RowsPerTable);
    EXPECT_TRUE(LastLineInView(program.Memo()));
    EXPECT_EQ(program.Close(), 0U);
}

TEST_F(FileDemoTest, PatternInTheNameFieldIsAFilterNotAFile) {
    FileDemo program;
    ExpectPatternKeepsEachDialogOpen(program, folder_.Path(), false);
    EXPECT_EQ(program.Close(), 0U);
}

// A failed command's error box names the file and gives the system's own reason, in the
// user's language; nothing changes and the program goes on. The reason is the system's text
// for the error that the same step gives the test, so the expectation holds on any Windows.
// The build runs these cases once more as a user whose Windows speaks Russian (Wine takes the
// language from LC_ALL), where the reason is not ASCII.
struct ErrorBoxCase {
    const char* name;
    bool save; // Save over a file held open without sharing, or Open a missing file
    const wchar_t* verb;
    DWORD error; // what opening the file that way reports
    // The reason as an English-speaking user reads it, on Windows and under Wine: written out,
    // so that a fault in trimming the system's text cannot pass on both sides.
    const wchar_t* english[2];
};

// The system's text for the error, as a sentence's end: without its final period and line end.
std::wstring SystemReason(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::wstring reason(text != nullptr ? text : L"", text != nullptr ? length : 0);
    ::LocalFree(text);
    while (!reason.empty() &&
           std::wstring_view(L"\r\n .").find(reason.back()) != std::wstring_view::npos) {
        reason.pop_back();
    }
    return reason;
}

// The error that opening the file for writing (or reading) gives here, or 0.
DWORD ErrorOpening(const std::filesystem::path& name, bool forWriting) {
    const HANDLE file =
        ::CreateFileW(name.c_str(), forWriting ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return ::GetLastError();
    }
    ::CloseHandle(file);
    return 0;
}

class ErrorBoxTest : public FileDemoTest {
protected:
    static bool UserSpeaks(WORD language) {
        return PRIMARYLANGID(::GetUserDefaultUILanguage()) == language;
    }
    // The language that the test's locale asks Wine for, if any.
    static std::optional<WORD> LanguageAskedFor() {
        const char* locale = std::getenv("LC_ALL");
        const std::string_view name = locale != nullptr ? locale : "";
        if (name.starts_with("ru")) {
            return LANG_RUSSIAN;
        }
        if (name.starts_with("ja")) {
            return LANG_JAPANESE;
        }
        return std::nullopt;
    }
};

// The cases one after the other in one run of the program.
TEST_F(ErrorBoxTest, NamesTheFileAndTheSystemsReasonAndTheProgramGoesOn) {
    const std::optional<WORD> language = LanguageAskedFor();
    if (language) {
        ASSERT_TRUE(UserSpeaks(*language));
    }
    FileDemo program;
    for (const ErrorBoxCase& c :
         {ErrorBoxCase{"SaveOverAFileInUse",
                       true,
                       L"save",
                       ERROR_SHARING_VIOLATION,
                       {L"The process cannot access the file because it is being used by another "
                        L"process",
                        L"Sharing violation"}},
          ErrorBoxCase{"OpenAMissingFile",
                       false,
                       L"open",
                       ERROR_FILE_NOT_FOUND,
                       {L"The system cannot find the file specified", L"File not found"}}}) {
        SCOPED_TRACE(c.name);
        const std::wstring reason = SystemReason(c.error);
        ASSERT_FALSE(reason.empty()) << "the system has no text for error " << c.error;
        if (language) {
            EXPECT_TRUE(
                std::any_of(reason.begin(), reason.end(), [](wchar_t ch) { return ch > 0x7F; }))
                << "the reason is not in the user's language: " << Narrow(reason);
        } else if (PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_ENGLISH) {
            EXPECT_TRUE(reason == c.english[0] || reason == c.english[1]) << Narrow(reason);
        }
        HANDLE held = INVALID_HANDLE_VALUE;
        std::filesystem::path target;
        if (c.save) {
            // Held open without sharing by another program, the file cannot be written. (A
            // read-only attribute would do on Windows, but Wine running as root writes through
            // it.)
            target = table_;
            WriteFileBytes(target, "old contents");
            held = ::CreateFileW(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
            ASSERT_EQ(ErrorOpening(target, true), c.error);
            const HWND dialog = program.StartSave(target.wstring());
            const HWND question = WaitForOwnedDialog(dialog);
            Click(::GetDlgItem(question, IDYES));
            WaitUntilGone(dialog);
        } else {
            // The open dialog lets a typed name of a missing file through: the program reports
            // it.
            target = folder_.Path() / L"missing.txt";
            ASSERT_EQ(ErrorOpening(target, false), c.error);
            Click(program.OpenButton());
            const HWND dialog = WaitForOwnedDialog(program.Main(), OpenTitle);
            ConfirmFileDialog(dialog, target.wstring());
            WaitUntilGone(dialog);
        }

        const HWND error = WaitForOwnedDialog(program.Main(), L"filedemo");
        // In Japanese, the system's reason ends in a full stop of its own, after which the box
        // adds none.
        const bool ownStop = reason.ends_with(L"\u3002");
        EXPECT_EQ(ownStop, language == LANG_JAPANESE) << Narrow(reason);
        EXPECT_EQ(MessageBoxText(error), std::wstring(L"Could not ") + c.verb + L" \"" +
                                             target.wstring() + L"\": " + reason +
                                             (ownStop ? L"" : L"."));
        ::PostMessageW(error, WM_COMMAND, IDOK, 0);
        WaitUntilGone(error);
        program.WaitUntilIdle();
        if (held != INVALID_HANDLE_VALUE) {
            ::CloseHandle(held);
            EXPECT_EQ(ReadFileBytes(target), "old contents");
        } else {
            EXPECT_FALSE(std::filesystem::exists(target));
        }
        EXPECT_EQ(TextOf(program.Memo()), L"");
    }

    // Still running: a Save elsewhere works.
    const auto other = folder_.Path() / L"other.txt";
    program.Save(other.wstring());
    EXPECT_EQ(ReadFileBytes(other), TableBytes);
    EXPECT_EQ(program.Close(), 0U);
}

// Open adds to what the memo holds and keeps all of it: after a line typed with Return no empty
// line comes between, and past the EDIT control's default limit nothing is refused.
TEST_F(FileDemoTest, OpenKeepsWhatTheMemoHeld) {
    WriteFileBytes(table_, TableBytes);
    FileDemo program;
    Type(program.Memo(), L"My notes\r");
    ASSERT_TRUE(WaitUntil([&] { return TextOf(program.Memo()) == L"My notes\r\n"; }));

    program.Open(table_.wstring());
    // The typed Return ended the typed line; the sentences follow it directly.
    std::wstring expected = L"My notes\r\n";
    const std::vector<std::wstring> sentences = TableSentences();
    for (const std::wstring& sentence : sentences) {
        expected += sentence + L"\r\n";
    }
    ASSERT_EQ(TextOf(program.Memo()), expected);

    // Unless told otherwise, the EDIT control takes about 30,000 characters and then silently
    // refuses what Open appends. 1,000 lines pasted through the control make 41,000 more.
    const std::wstring filler = L"A line of about forty characters, here.";
    constexpr std::size_t FillerLines = 1000;
    std::wstring fill;
    for (std::size_t i = 0; i < FillerLines; ++i) {
        fill += filler + L"\r\n";
    }
    PasteAtEnd(program.Memo(), fill);
    const std::size_t filled = TextOf(program.Memo()).size();
    ASSERT_GT(filled, 30000U) << "the memo took only " << filled
                              << " characters: the EDIT control's default limit still holds";
    ASSERT_EQ(filled, expected.size() + fill.size());

    program.Open(table_.wstring());
    const std::vector<std::wstring> lines = Lines(TextOf(program.Memo()));
    const std::size_t before = 1 + RowsPerTable; // the typed line and the first Open
    ASSERT_EQ(lines.size(), before + FillerLines + RowsPerTable);
    for (std::size_t i = before; i < before + FillerLines; ++i) {
        ASSERT_EQ(lines[i], filler) << "line " << i;
    }
    for (std::size_t i = 0; i < sentences.size(); ++i) {
        const std::size_t line = before + FillerLines + i;
        EXPECT_EQ(lines[line], sentences[i]) << "line " << line;
    }
    EXPECT_EQ(program.Close(), 0U);
}

} // namespace
} // namespace driver
