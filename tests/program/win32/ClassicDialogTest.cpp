// The classic file dialogs, which the program falls back to where the COM dialogs cannot be
// created: the test hides the COM dialogs' class registrations while it runs.
#include "Driver.h"
#include "FileNamePattern.h"
#include "TableText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace driver {
namespace {

using filedemo::test::TableBytes;

// Moves the registrations of CLSID_FileOpenDialog and CLSID_FileSaveDialog aside (to the
// current user's key), so that CoCreateInstance fails; puts them back when destroyed. Both
// registry views: a 32-bit program reads the 32-bit one.
class HiddenComDialogs {
public:
    HiddenComDialogs() {
        bool hidden = false;
        for (const REGSAM view : Views) {
            for (const wchar_t* clsid : Classes) {
                HKEY registered = nullptr;
                if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, ClassKey(clsid).c_str(), 0, KEY_READ | view,
                                    &registered) != ERROR_SUCCESS) {
                    continue; // not in this view (or the views share the key, already moved)
                }
                HKEY backup = nullptr;
                ::RegCreateKeyExW(HKEY_CURRENT_USER, BackupKey(view, clsid).c_str(), 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &backup, nullptr);
                const LSTATUS copied = ::RegCopyTreeW(registered, nullptr, backup);
                ::RegCloseKey(backup);
                ::RegCloseKey(registered);
                if (copied != ERROR_SUCCESS || !DeleteClass(view, clsid)) {
                    Fail("cannot move the COM dialog class registration aside");
                }
                hidden = true;
            }
        }
        if (!hidden) {
            Fail("the COM dialog classes are not registered");
        }
    }
    HiddenComDialogs(const HiddenComDialogs&) = delete;
    HiddenComDialogs& operator=(const HiddenComDialogs&) = delete;
    ~HiddenComDialogs() {
        for (const REGSAM view : Views) {
            for (const wchar_t* clsid : Classes) {
                HKEY backup = nullptr;
                HKEY restored = nullptr;
                if (::RegOpenKeyExW(HKEY_CURRENT_USER, BackupKey(view, clsid).c_str(), 0, KEY_READ,
                                    &backup) != ERROR_SUCCESS) {
                    continue;
                }
                ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, ClassKey(clsid).c_str(), 0, nullptr, 0,
                                  KEY_ALL_ACCESS | view, nullptr, &restored, nullptr);
                ::RegCopyTreeW(backup, nullptr, restored);
                ::RegCloseKey(restored);
                ::RegCloseKey(backup);
                ::RegDeleteTreeW(HKEY_CURRENT_USER, BackupKey(view, clsid).c_str());
            }
        }
    }

private:
    static constexpr REGSAM Views[] = {KEY_WOW64_64KEY, KEY_WOW64_32KEY};
    static constexpr const wchar_t* Classes[] = {
        L"{DC1C5A9C-E88A-4DDE-A5A1-60F82A20AEF7}", // CLSID_FileOpenDialog
        L"{C0B4E2F3-BA21-4773-8DBA-335EC946EB8B}", // CLSID_FileSaveDialog
    };
    static constexpr const wchar_t* ClassesKey = L"Software\\Classes\\CLSID";
    static std::wstring ClassKey(const wchar_t* clsid) {
        return std::wstring(ClassesKey) + L"\\" + clsid;
    }
    static std::wstring BackupKey(REGSAM view, const wchar_t* clsid) {
        return std::wstring(L"Software\\filedemo-tests\\hidden-classes\\") +
               (view == KEY_WOW64_32KEY ? L"32-bit\\" : L"64-bit\\") + clsid;
    }
    // Deletes the class's key in that view of the registry.
    static bool DeleteClass(REGSAM view, const wchar_t* clsid) {
        HKEY classes = nullptr;
        if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, ClassesKey, 0, KEY_ALL_ACCESS | view, &classes) !=
            ERROR_SUCCESS) {
            return false;
        }
        const bool deleted = ::RegDeleteTreeW(classes, clsid) == ERROR_SUCCESS;
        ::RegCloseKey(classes);
        return deleted;
    }
};

// In one run of the program, as each start of it may be emulated: the pattern in each fresh
// dialog, then Save (with the default extension), the question before replacing a file and
// Open.
TEST(ClassicDialogTest, SaveAndOpenWorkThroughTheClassicDialogs) {
    TempFolder folder;
    const auto table = folder.Path() / L"table.txt";
    HiddenComDialogs hidden;
    FileDemo program;
    ExpectPatternKeepsEachDialogOpen(program, folder.Path(), true);

    const auto copy = folder.Path() / L"copy.txt";
    Click(program.SaveButton());
    HWND dialog = WaitForOwnedDialog(program.Main(), SaveTitle);
    EXPECT_TRUE(IsClassicFileDialog(dialog));
    ConfirmFileDialog(dialog, (folder.Path() / L"copy").wstring()); // gets ".txt"
    WaitUntilGone(dialog);
    program.WaitUntilIdle();
    EXPECT_EQ(ReadFileBytes(copy), TableBytes);

    // Saving again over a file asks first; a close request to the main window meanwhile
    // changes nothing.
    WriteFileBytes(table, "old contents");
    dialog = program.StartSave(table.wstring());
    const HWND question = WaitForOwnedDialog(dialog);
    DWORD_PTR ignored = 0;
    ::SendMessageTimeoutW(program.Main(), WM_CLOSE, 0, 0, SMTO_NORMAL, 30000, &ignored);
    ASSERT_TRUE(::IsWindow(question));
    EXPECT_EQ(ReadFileBytes(table), "old contents");
    Click(::GetDlgItem(question, IDYES));
    WaitUntilGone(dialog);
    program.WaitUntilIdle();
    EXPECT_EQ(ReadFileBytes(table), TableBytes);

    Click(program.OpenButton());
    dialog = WaitForOwnedDialog(program.Main(), OpenTitle);
    EXPECT_TRUE(IsClassicFileDialog(dialog));
    ConfirmFileDialog(dialog, copy.wstring());
    WaitUntilGone(dialog);
    program.WaitUntilIdle();
    // After the sentences of the pattern's Open, those of this one.
    std::vector<std::wstring> twice = TableSentences();
    const std::vector<std::wstring> once = TableSentences();
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(Lines(TextOf(program.Memo())), twice);
    EXPECT_EQ(program.Close(), 0U);
}

} // namespace
} // namespace driver
