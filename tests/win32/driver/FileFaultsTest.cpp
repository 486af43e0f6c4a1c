// filedemo.exe against what is no disk file (NUL, a pipe, the console) and against a Save that
// cannot finish: an error box with the system's reason, and the old file as it was.
#include "Driver.h"
#include "TableText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace driver {
namespace {

// The system's own text for the code, as the program shows it: without the closing full stop
// and line break.
std::wstring SystemText(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::wstring message(text, text != nullptr ? length : 0);
    ::LocalFree(text);
    while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' ||
                                message.back() == L' ' || message.back() == L'.')) {
        message.pop_back();
    }
    return message;
}

// Clicks the command's button, names the file, answers Yes to a question about replacing it,
// and returns the text of the error box that follows.
std::wstring ErrorBoxAfter(FileDemo& program, bool save, const std::wstring& name) {
    Click(save ? program.SaveButton() : program.OpenButton());
    const HWND dialog = WaitForOwnedDialog(program.Main(), save ? SaveTitle : OpenTitle);
    ConfirmFileDialog(dialog, name);
    WaitUntil([&] {
        if (const HWND question = FindOwnedDialog(dialog); question != nullptr) {
            if (::GetDlgItem(question, IDYES) == nullptr) {
                Fail("the file dialog says: " + Narrow(MessageBoxText(question)));
            }
            Click(::GetDlgItem(question, IDYES));
            WaitUntilGone(question);
        }
        return ::IsWindow(dialog) == FALSE;
    });
    const HWND error = WaitForOwnedDialog(program.Main(), L"filedemo");
    std::wstring text = MessageBoxText(error);
    ::PostMessageW(error, WM_COMMAND, IDOK, 0);
    WaitUntilGone(error);
    program.WaitUntilIdle();
    return text;
}

// Whether the box reads "Could not save "...": <reason>." for any file name.
bool SaysCouldNot(const std::wstring& text, bool save, const std::wstring& reason) {
    const std::wstring start = std::wstring(L"Could not ") + (save ? L"save" : L"open") + L" \"";
    const std::wstring end = L"\": " + reason + L".";
    return text.starts_with(start) && text.ends_with(end);
}

class FileFaultsTest : public ::testing::Test {
protected:
    TempFolder folder_;
    std::filesystem::path table_ = folder_.Path() / L"table.txt";
};

// Save and Open refuse NUL, which is no file on a disk, with the system's reason, and the
// program goes on. (The dialogs here pass no other such name: a pipe's name is no path to
// them; the file layer's own tests cover pipes and the console.)
TEST_F(FileFaultsTest, WhatIsNoDiskFileIsRefused) {
    // A device's name is the device in every folder, with any extension.
    const std::wstring nul = (folder_.Path() / L"NUL.txt").wstring();
    FileDemo program;
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "Save" : "Open");
        const std::wstring text = ErrorBoxAfter(program, save, nul);
        EXPECT_TRUE(SaysCouldNot(text, save, SystemText(ERROR_NOT_SUPPORTED))) << Narrow(text);
    }
    EXPECT_EQ(TextOf(program.Memo()), L"");
    EXPECT_TRUE(std::filesystem::is_empty(folder_.Path()));
    program.Save(table_.wstring());
    EXPECT_EQ(ReadFileBytes(table_), filedemo::test::TableBytes);
    EXPECT_EQ(program.Close(), 0U);
}

// Run by the build under a file size limit (FILEDEMO_FILE_SIZE_LIMIT bytes, which the program
// inherits from this one): the Save cannot finish, says so, and the old file stays as it was
// with nothing beside it. Of the tests of the file size limit, the one of the Windows program.
TEST_F(FileFaultsTest, SaveThatCannotFinishKeepsTheOldFile) {
    if (std::getenv("FILEDEMO_FILE_SIZE_LIMIT") == nullptr) {
        GTEST_SKIP() << "runs only under a file size limit";
    }
    WriteFileBytes(table_, "old contents");
    FileDemo program;
    const std::wstring text = ErrorBoxAfter(program, true, table_.wstring());
    EXPECT_TRUE(text.starts_with(L"Could not save \"" + table_.wstring() + L"\": "))
        << Narrow(text);
    EXPECT_EQ(ReadFileBytes(table_), "old contents");
    std::vector<std::filesystem::path> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
        names.push_back(entry.path().filename());
    }
    EXPECT_EQ(names, std::vector<std::filesystem::path>{L"table.txt"});
    EXPECT_EQ(program.Close(), 0U);
}

// Clicks Save, names the file and answers Yes to replacing it: the text of the error box that
// follows, or empty if none does.
std::wstring SaveReplacing(FileDemo& program, const std::wstring& name) {
    const HWND dialog = program.StartSave(name);
    WaitUntil([&] {
        if (const HWND question = FindOwnedDialog(dialog); question != nullptr) {
            Click(::GetDlgItem(question, IDYES));
            WaitUntilGone(question);
        }
        return ::IsWindow(dialog) == FALSE;
    });
    // Returns once the Save is over, or shows its box: the program's thread is then in the
    // box's own message loop.
    program.WaitUntilIdle();
    const HWND error = FindOwnedDialog(program.Main(), L"filedemo");
    if (error == nullptr) {
        return {};
    }
    std::wstring text = MessageBoxText(error);
    ::PostMessageW(error, WM_COMMAND, IDOK, 0);
    WaitUntilGone(error);
    program.WaitUntilIdle();
    return text;
}

std::vector<std::filesystem::path> NamesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename());
    }
    return names;
}

// Another program (a virus scanner, say) opens each new file of a Save as soon as it sees it,
// without letting it be deleted, holds it a moment and closes it again, over and over. Run by
// the build with that program (FILEDEMO_NEW_FILE_HOLDER): each of twenty Saves leaves the old
// table under the name or the new one, its box says which, and nothing is left beside it. The
// Save keeps that program out of its files nearly always, so what shows that it was there is
// how often it tried.
TEST_F(FileFaultsTest, ProgramThatKeepsOpeningTheNewFileCostsNoTable) {
    const char* holderProgram = std::getenv("FILEDEMO_NEW_FILE_HOLDER");
    if (holderProgram == nullptr) {
        GTEST_SKIP() << "runs only with the program that holds new files";
    }
    const std::wstring stopName =
        L"filedemo-new-file-holder-" + std::to_wstring(::GetCurrentProcessId());
    const HANDLE stop = ::CreateEventW(nullptr, TRUE, FALSE, stopName.c_str());
    ASSERT_NE(stop, nullptr);
    std::wstring commandLine = L"holder " + folder_.Path().wstring() + L" " + stopName;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION holder{};
    ASSERT_NE(::CreateProcessW(WindowsPath(holderProgram).c_str(), commandLine.data(), nullptr,
                               nullptr, FALSE, 0, nullptr, nullptr, &startup, &holder),
              FALSE);

    constexpr int Saves = 20;
    int done = 0;
    {
        FileDemo program;
        for (int save = 1; save <= Saves; ++save) {
            SCOPED_TRACE("Save " + std::to_string(save));
            WriteFileBytes(table_, "old contents");
            const std::wstring box = SaveReplacing(program, table_.wstring());
            const std::string bytes = ReadFileBytes(table_);
            if (box.empty()) {
                ++done;
                EXPECT_EQ(bytes, filedemo::test::TableBytes);
            } else {
                std::cout << "Save " << save << ": " << Narrow(box) << '\n';
                EXPECT_EQ(bytes, "old contents") << Narrow(box);
                EXPECT_TRUE(box.starts_with(L"Could not save \"" + table_.wstring() + L"\": "))
                    << Narrow(box);
            }
            // A file that the other program still holds goes when it lets go.
            const bool nothingBeside = WaitUntil([&] {
                return NamesIn(folder_.Path()) == std::vector<std::filesystem::path>{L"table.txt"};
            });
            if (!nothingBeside) {
                std::string names;
                for (const auto& name : NamesIn(folder_.Path())) {
                    names += Narrow(name.wstring()) + " ";
                }
                ADD_FAILURE() << "left in the folder: " << names << "; the box: " << Narrow(box);
                break;
            }
        }
        EXPECT_EQ(program.Close(), 0U);
    }
    ::SetEvent(stop);
    ::WaitForSingleObject(holder.hProcess, INFINITE);
    DWORD tried = 0;
    ::GetExitCodeProcess(holder.hProcess, &tried);
    ::CloseHandle(holder.hProcess);
    ::CloseHandle(holder.hThread);
    ::CloseHandle(stop);
    std::cout << Saves << " Saves: " << done << " done, " << Saves - done
              << " failed and kept the old table; the other program tried to open a new file "
              << tried << " times\n";
    EXPECT_GT(tried, 0U) << "the other program never met a file of a Save";
}

} // namespace
} // namespace driver
