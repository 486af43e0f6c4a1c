// The name field of a fresh Save or Open dialog starts with "*.txt": a pattern, which OK
// applies as the listing's filter, never a file name the dialog returns.
#pragma once

#include "Driver.h"
#include "MemoText.h"
#include "TableText.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace driver {

// Confirms the pattern in the Save and then the Open dialog, each fresh, and checks that the
// dialog stays open with nothing written or read; then goes on with a real name in it.
inline void ExpectPatternKeepsEachDialogOpen(FileDemo& program, const std::filesystem::path& folder,
                                             bool classicDialogs) {
    const std::filesystem::path table = folder / L"table.txt";
    struct Command {
        HWND button;
        const wchar_t* title;
    };
    for (const Command& command :
         {Command{program.SaveButton(), SaveTitle}, Command{program.OpenButton(), OpenTitle}}) {
        SCOPED_TRACE(Narrow(command.title));
        const bool saving = command.title == SaveTitle;
        Click(command.button);
        const HWND dialog = WaitForOwnedDialog(program.Main(), command.title);
        EXPECT_EQ(IsClassicFileDialog(dialog), classicDialogs);
        EXPECT_EQ(TextOf(FileNameField(dialog)), L"*.txt");
        ASSERT_TRUE(ConfirmKeepsDialogOpen(dialog)) << "the pattern was taken as a file name";
        EXPECT_EQ(FindOwnedDialog(dialog), nullptr) << "the dialog asks a question";
        EXPECT_EQ(FindOwnedDialog(program.Main(), L"filedemo"), nullptr);
        EXPECT_EQ(std::filesystem::exists(table), !saving);
        EXPECT_EQ(TextOf(program.Memo()), L"");

        // The same confirmation with a file name ends the dialog.
        SetTextOf(FileNameField(dialog), table.wstring());
        EXPECT_FALSE(ConfirmKeepsDialogOpen(dialog));
        WaitUntilGone(dialog);
        program.WaitUntilIdle();
    }
    EXPECT_EQ(ReadFileBytes(table), filedemo::test::TableBytes);
    EXPECT_EQ(Lines(TextOf(program.Memo())), TableSentences());
}

} // namespace driver
