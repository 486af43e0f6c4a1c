// What a save keeps of the file it replaces on Windows (its attributes, its other names), what
// it refuses, and how it saves a file that another program holds open.
#include "Save.h"
#include "TableText.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <windows.h>

namespace files::test {
namespace {

using filedemo::test::TableBytes;

constexpr std::string_view OldBytes = "old content\r\n";

class ReplaceWin32 : public ::testing::Test {
protected:
    TempDir dir_;
    std::filesystem::path name_ = dir_.path() / "table.txt";
};

DWORD attributesOf(const std::filesystem::path& name) {
    return ::GetFileAttributesW(name.c_str());
}

// A file that another program has open for reading, sharing it for reading and writing (as a
// log viewer does), and perhaps for deleting too, is saved: replaced where the system lets it,
// written in place where not. A program that comes only while the save is under way must share
// the file for deleting: the save holds it so, and is not held up. Sharing is a matter of the
// open handles, whichever program holds them, so the test holds the file itself.
TEST_F(ReplaceWin32, FileHeldOpenByAnotherProgramIsSaved) {
    struct Case {
        const char* what;
        DWORD sharing;
        // Taken only after the save has written its new file: the replace meets it late.
        bool lateHolder;
        // The old file cannot be replaced while it is held, so it is written in place, and
        // the holder reads the table through its handle.
        bool inPlace;
        // The holder cannot open the file while the save holds it.
        bool holderRefused;
    };
    constexpr DWORD ReadWrite = FILE_SHARE_READ | FILE_SHARE_WRITE;
    const Case cases[] = {
        {"read and write shared", ReadWrite, false, true, false},
        // Replaced where the system lets an open file be replaced, written in place elsewhere.
        {"read, write and delete shared", ReadWrite | FILE_SHARE_DELETE, false, false, false},
        {"read and write shared, taken before the commit", ReadWrite, true, false, true},
        {"read, write and delete shared, taken before the commit", ReadWrite | FILE_SHARE_DELETE,
         true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(name_, OldBytes);
        HANDLE holder = INVALID_HANDLE_VALUE;
        DWORD holderError = ERROR_SUCCESS;
        const auto hold = [&] {
            holder = ::CreateFileW(name_.c_str(), GENERIC_READ, c.sharing, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
            holderError = holder == INVALID_HANDLE_VALUE ? ::GetLastError() : ERROR_SUCCESS;
        };
        if (!c.lateHolder) {
            hold();
        }
        const Saved saved = save(name_, TableBytes, [&] {
            if (c.lateHolder) {
                hold();
            }
        });
        if (c.holderRefused) {
            EXPECT_EQ(holderError, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        } else {
            ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        }
        EXPECT_TRUE(saved.done) << saved.error.message();
        EXPECT_EQ(saved.way, c.inPlace ? SaveWay::InPlace : SaveWay::Replace);
        EXPECT_EQ(readBytes(name_), TableBytes);
        if (c.inPlace) {
            std::string held(TableBytes.size(), '\0');
            DWORD got = 0;
            EXPECT_NE(
                ::ReadFile(holder, held.data(), static_cast<DWORD>(held.size()), &got, nullptr),
                FALSE);
            EXPECT_EQ(held.substr(0, got), TableBytes) << "not written in place";
        }
        // A replaced file that is still open keeps a name of its own until it is closed.
        if (holder != INVALID_HANDLE_VALUE) {
            ::CloseHandle(holder);
        }
        EXPECT_EQ(namesIn(dir_.path()), std::vector<std::string>{"table.txt"});
    }
}

// Attributes stay as they were; a read-only file is refused, whoever asks, and stays as it
// was. A new file is not hidden once it has its name.
TEST_F(ReplaceWin32, AttributesAreKeptAndReadOnlyIsRefused) {
    struct Case {
        const char* what;
        DWORD attributes; // of the old file; 0: there is none
        bool refused;
    };
    const Case cases[] = {
        {"hidden", FILE_ATTRIBUTE_HIDDEN, false},
        {"system", FILE_ATTRIBUTE_SYSTEM, false},
        {"hidden and system", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, false},
        {"read-only", FILE_ATTRIBUTE_READONLY, true},
        {"a new name", 0, false},
    };
    constexpr DWORD Shown = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        const auto name = dir.path() / "table.txt";
        if (c.attributes != 0) {
            writeBytes(name, OldBytes);
            ASSERT_NE(::SetFileAttributesW(name.c_str(), c.attributes), FALSE);
        }
        const Saved saved = save(name, TableBytes);
        EXPECT_EQ(saved.done, !c.refused);
        if (c.refused) {
            EXPECT_EQ(saved.error.value(), ERROR_ACCESS_DENIED) << saved.error.message();
        }
        EXPECT_EQ(readBytes(name), c.refused ? OldBytes : TableBytes);
        EXPECT_EQ(attributesOf(name) & Shown, c.attributes & Shown);
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"table.txt"});
        ::SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

// A file with a second name is written in place, so both names keep one file.
TEST_F(ReplaceWin32, FileWithASecondNameStaysLinked) {
    writeBytes(name_, OldBytes);
    const auto second = dir_.path() / "second.txt";
    ASSERT_NE(::CreateHardLinkW(second.c_str(), name_.c_str(), nullptr), FALSE);
    ASSERT_TRUE(save(name_, TableBytes).done);
    EXPECT_EQ(readBytes(second), TableBytes);
    const HANDLE file = ::CreateFileW(name_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    BY_HANDLE_FILE_INFORMATION information{};
    EXPECT_NE(::GetFileInformationByHandle(file, &information), FALSE);
    EXPECT_EQ(information.nNumberOfLinks, 2U);
    ::CloseHandle(file);
}

// Run by the build under a file size limit (FILEDEMO_FILE_SIZE_LIMIT bytes): a save to a path
// of 250 characters cannot finish, and the old file stays as it was, with nothing beside it.
TEST_F(ReplaceWin32, LongPathUnderAFileSizeLimitKeepsTheOldFile) {
    if (std::getenv("FILEDEMO_FILE_SIZE_LIMIT") == nullptr) {
        GTEST_SKIP() << "runs only under a file size limit";
    }
    constexpr std::size_t PathLength = 250;
    const std::size_t folderLength =
        PathLength - dir_.path().native().size() - 1 - std::wstring_view(L"\\table.txt").size();
    const auto folder = dir_.path() / std::wstring(folderLength, L'f');
    std::filesystem::create_directory(folder);
    const auto name = folder / "table.txt";
    ASSERT_EQ(name.native().size(), PathLength);
    writeBytes(name, OldBytes);
    const Saved saved = save(name, TableBytes);
    EXPECT_FALSE(saved.done);
    EXPECT_EQ(saved.left, SaveLeft::Unchanged);
    EXPECT_EQ(readBytes(name), OldBytes);
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"table.txt"});
}

} // namespace
} // namespace files::test
