// What a save keeps of the file it replaces on Windows (its attributes, its other names), what
// it refuses, and how it saves a file that another program holds open.
#include "PlayedFileSystem.h"
#include "Save.h"
#include "SystemCallFaults.h"
#include "TableText.h"
#include "TestFiles.h"
#include "files/FileReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <optional>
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
// written in place where not. A program that tries to take the file, or the new file beside it,
// only while the save is under way, without letting it be deleted (as a virus scanner may), is
// kept out until the save has ended. Sharing is a matter of the open handles, whichever program
// holds them, so the test holds the files itself.
TEST_F(ReplaceWin32, FileHeldOpenByAnotherProgramIsSaved) {
    struct Case {
        const char* what;
        DWORD sharing;
        // Taken only after the save has written its new file: the replace meets it late.
        bool lateHolder;
        // What is taken late: the new file beside the named one, instead of the named one.
        bool newFile;
        // The old file cannot be replaced while it is held, so it is written in place, and
        // the holder reads the table through its handle.
        bool inPlace;
        // The other program's open fails with a sharing violation.
        bool keptOut;
    };
    constexpr DWORD ReadWrite = FILE_SHARE_READ | FILE_SHARE_WRITE;
    const Case cases[] = {
        {"read and write shared", ReadWrite, false, false, true, false},
        // Replaced where the system lets an open file be replaced, written in place elsewhere.
        {"read, write and delete shared", ReadWrite | FILE_SHARE_DELETE, false, false, false,
         false},
        {"read and write shared, taken before the commit", ReadWrite, true, false, false, true},
        {"read, write and delete shared, taken before the commit", ReadWrite | FILE_SHARE_DELETE,
         true, false, false, false},
        {"the new file, read and write shared, taken before the commit", ReadWrite, true, true,
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(name_, OldBytes);
        HANDLE holder = INVALID_HANDLE_VALUE;
        DWORD refusal = ERROR_SUCCESS;
        const auto hold = [&] {
            std::filesystem::path held = name_;
            if (c.newFile) {
                for (const std::string& name : namesIn(dir_.path())) {
                    if (name != "table.txt") {
                        held = dir_.path() / name;
                    }
                }
                ASSERT_NE(held, name_) << "no new file";
            }
            holder = ::CreateFileW(held.c_str(), GENERIC_READ, c.sharing, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
            refusal = holder == INVALID_HANDLE_VALUE ? ::GetLastError() : ERROR_SUCCESS;
        };
        if (!c.lateHolder) {
            hold();
        }
        const Saved saved = save(name_, TableBytes, [&] {
            if (c.lateHolder) {
                hold();
            }
        });
        // Windows refuses every new open of the new file, which is to be deleted until it takes
        // the name, with ERROR_ACCESS_DENIED; Wine, which lets it be opened, with the guard's
        // sharing violation.
        const bool newFileRefused = c.newFile && refusal == ERROR_ACCESS_DENIED;
        EXPECT_EQ(refusal == ERROR_SHARING_VIOLATION || newFileRefused, c.keptOut) << refusal;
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

// Which files are replaced, and which written where they are, played through the seam, as Wine
// makes none of them: reparse points that are files like any other (a sync client's
// placeholders, deduplicated and compressed files, tags that the program does not know) are
// replaced, and the new file keeps what the user chose to keep on the device; a name that leads
// to another file (a symbolic link, a junction, a link that the system shows as a file) gives
// the table to that file, or, where the system cannot say which it is, through the link. A
// replace that the system refuses for good writes the file in place; one refused the right to
// carry the security over is asked again to leave it to the folder.
TEST_F(ReplaceWin32, EachKindOfFileGoesItsWay) {
    struct Case {
        const char* what;
        Played played;
        SaveWay way;
        SaveReason reason;
        // Who gets the table: the name itself, or the file it leads to.
        bool toTarget;
        // Attributes of the old file that the new one gets, besides the archive bit.
        DWORD kept;
    };
    constexpr SaveWay Replace = SaveWay::Replace;
    constexpr SaveWay InPlace = SaveWay::InPlace;
    constexpr SaveReason Replaceable = SaveReason::Replaceable;
    const Case cases[] = {
        {"a plain file", {}, Replace, Replaceable, false, 0},
        {"a placeholder kept on the device",
         {.tag = TagCloud, .attributes = AttributePinned},
         Replace,
         Replaceable,
         false,
         AttributePinned},
        {"a placeholder kept online",
         {.tag = TagCloudOther, .attributes = AttributeUnpinned},
         Replace,
         Replaceable,
         false,
         AttributeUnpinned},
        {"a deduplicated file", {.tag = IO_REPARSE_TAG_DEDUP}, Replace, Replaceable, false, 0},
        {"a compressed system file, not indexed",
         {.tag = TagWof, .attributes = FILE_ATTRIBUTE_NOT_CONTENT_INDEXED},
         Replace,
         Replaceable,
         false,
         FILE_ATTRIBUTE_NOT_CONTENT_INDEXED},
        {"a reparse point of an unknown tag", {.tag = TagUnknown}, Replace, Replaceable, false, 0},
        {"a symbolic link",
         {.tag = IO_REPARSE_TAG_SYMLINK, .leadsElsewhere = true},
         Replace,
         Replaceable,
         true,
         0},
        {"a junction",
         {.tag = IO_REPARSE_TAG_MOUNT_POINT, .leadsElsewhere = true},
         Replace,
         Replaceable,
         true,
         0},
        {"a symbolic link, on a Windows that cannot say where it leads",
         {.tag = IO_REPARSE_TAG_SYMLINK, .noFinalPath = true},
         InPlace,
         SaveReason::FileSystemLink,
         false,
         0},
        {"a link that the system shows as a file",
         {.leadsElsewhere = true},
         Replace,
         Replaceable,
         true,
         0},
        {"a share that withholds permission changes",
         {.replaceRefusal = ERROR_ACCESS_DENIED},
         Replace,
         Replaceable,
         false,
         0},
        {"a share that replaces nothing (50)",
         {.replaceRefusal = ERROR_NOT_SUPPORTED},
         InPlace,
         SaveReason::CannotStandIn,
         false,
         0},
        {"a share that replaces nothing (1)",
         {.replaceRefusal = ERROR_INVALID_FUNCTION},
         InPlace,
         SaveReason::CannotStandIn,
         false,
         0},
        {"a share that replaces nothing (87)",
         {.replaceRefusal = ERROR_INVALID_PARAMETER},
         InPlace,
         SaveReason::CannotStandIn,
         false,
         0},
    };
    const auto target = dir_.path() / PlayedTarget;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(name_, OldBytes);
        writeBytes(target, OldBytes);
        const SystemCallFaults calls;
        play(c.played);
        // The attributes that the save gives the new file.
        static DWORD shown = 0;
        static decltype(SystemCalls::setFileAttributes) setAttributes = nullptr;
        setAttributes = systemCalls().setFileAttributes;
        shown = 0;
        systemCalls().setFileAttributes = [](HANDLE file, DWORD attributes) {
            shown = attributes;
            return setAttributes(file, attributes);
        };
        const Saved saved = save(name_, TableBytes);
        EXPECT_TRUE(saved.done) << saved.error.message();
        EXPECT_EQ(saved.way, c.way);
        EXPECT_EQ(saved.reason, c.reason);
        EXPECT_EQ(readBytes(c.toTarget ? target : name_), TableBytes);
        EXPECT_EQ(readBytes(c.toTarget ? name_ : target), OldBytes);
        if (c.way == Replace) {
            EXPECT_EQ(shown & ~DWORD{FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NORMAL}, c.kept);
        }
        // A plain file's path is the name's: its plan is made once.
        const auto finalPaths = std::count(calls.Log().begin(), calls.Log().end(), "finalPath");
        EXPECT_EQ(finalPaths, c.played.noFinalPath ? 0 : c.toTarget ? 2 : 1);
        EXPECT_EQ(namesIn(dir_.path()), (std::vector<std::string>{"table.txt", "target.txt"}));
    }
}

// Run by the build under a file size limit (FILEDEMO_FILE_SIZE_LIMIT bytes): a save to a path
// of 250 characters cannot finish, and the old file stays as it was, with nothing beside it.
// Of the tests of the file size limit, the one of the Windows file layer's own account of what
// it left, at a path near the longest plain one.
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

// Plays, through the seam, a Windows that takes no plain path of MAX_PATH characters or more
// (before Windows 10 1607, or where long paths are not enabled): such a path fails with
// ERROR_FILENAME_EXCED_RANGE unless it comes in its \\?\ form.
class OldWindowsPaths {
public:
    OldWindowsPaths() : saved_(systemCalls()) {
        system_ = saved_;
        SystemCalls& calls = systemCalls();
        calls.createFile = [](const wchar_t* name, DWORD access, DWORD disposition,
                              DWORD attributes, HANDLE* file) {
            *file = INVALID_HANDLE_VALUE;
            return tooLong(name) ? refuse()
                                 : system_.createFile(name, access, disposition, attributes, file);
        };
        calls.fileAttributes = [](const wchar_t* name, DWORD* attributes) {
            return tooLong(name) ? refuse() : system_.fileAttributes(name, attributes);
        };
        calls.reparseTag = [](const wchar_t* name, DWORD* tag) {
            return tooLong(name) ? refuse() : system_.reparseTag(name, tag);
        };
        calls.replaceFile = [](const wchar_t* replaced, const wchar_t* replacement,
                               const wchar_t* backup, DWORD flags) {
            return tooLong(replaced) || tooLong(replacement) || tooLong(backup)
                       ? refuse()
                       : system_.replaceFile(replaced, replacement, backup, flags);
        };
        calls.moveFile = [](const wchar_t* from, const wchar_t* to, DWORD flags) {
            return tooLong(from) || tooLong(to) ? refuse() : system_.moveFile(from, to, flags);
        };
        calls.deleteFile = [](const wchar_t* name) {
            return tooLong(name) ? refuse() : system_.deleteFile(name);
        };
        calls.volumeFlags = [](const wchar_t* name, DWORD* flags) {
            return tooLong(name) ? refuse() : system_.volumeFlags(name, flags);
        };
    }
    OldWindowsPaths(const OldWindowsPaths&) = delete;
    OldWindowsPaths& operator=(const OldWindowsPaths&) = delete;
    ~OldWindowsPaths() { systemCalls() = saved_; }

private:
    static bool tooLong(const wchar_t* name) {
        return name != nullptr && std::wcslen(name) >= MAX_PATH &&
               std::wcsncmp(name, L"\\\\?\\", 4) != 0;
    }
    static BOOL refuse() {
        ::SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return FALSE;
    }

    static inline SystemCalls system_{};
    SystemCalls saved_;
};

// A path of the test's own, in the \\?\ form that takes any length. The library's file system
// functions do not take it: the test uses the system's.
std::wstring anyLength(const std::filesystem::path& path) {
    return L"\\\\?\\" + path.native();
}

bool writeAnyLength(const std::filesystem::path& name, std::string_view bytes) {
    const HANDLE file = ::CreateFileW(anyLength(name).c_str(), GENERIC_WRITE, 0, nullptr,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    const bool done = file != INVALID_HANDLE_VALUE &&
                      ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                                  nullptr) != FALSE &&
                      written == bytes.size();
    ::CloseHandle(file);
    return done;
}

// The names in the folder, sorted, each with a slash after it if it is a folder.
std::vector<std::wstring> namesInAnyLength(const std::filesystem::path& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW((anyLength(folder) + L"\\*").c_str(), &found);
    for (BOOL more = search != INVALID_HANDLE_VALUE; more != FALSE;
         more = ::FindNextFileW(search, &found)) {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") {
            const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            names.push_back(name + (isFolder ? L"/" : L""));
        }
    }
    ::FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

void removeAnyLength(const std::filesystem::path& folder) {
    for (const std::wstring& name : namesInAnyLength(folder)) {
        if (name.ends_with(L"/")) {
            removeAnyLength(folder / name.substr(0, name.size() - 1));
        } else {
            ::DeleteFileW(anyLength(folder / name).c_str());
        }
    }
    ::RemoveDirectoryW(anyLength(folder).c_str());
}

// Paths as long as Explorer makes them are saved as any other: replaced, not written in place,
// with nothing left beside; and they read back. Past MAX_PATH (260 characters) too, the target's
// path or only the new file's beside it; also on a Windows that takes no plain path that long,
// whose refusal the seam plays.
TEST_F(ReplaceWin32, LongPathsAreSavedAsAnyOther) {
    struct Case {
        const char* what;
        // The length of the folder's path, of which the test's folder is the start.
        std::size_t folderLength;
        const wchar_t* file;
        bool oldFile;
    };
    const Case cases[] = {
        {"the new file's path passes MAX_PATH, the target's does not", 250, L"t", true},
        {"the target's path passes MAX_PATH", 280, L"table.txt", true},
        {"a new name whose path passes MAX_PATH", 280, L"table.txt", false},
        {"a path of 600 characters", 590, L"table.txt", true},
    };
    for (const bool oldWindows : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (oldWindows ? ", on an older Windows" : ""));
            const TempDir dir;
            // Folders of up to 200 characters each, as deep as it takes.
            std::filesystem::path folder = dir.path();
            while (folder.native().size() < c.folderLength) {
                const std::size_t length =
                    std::min<std::size_t>(200, c.folderLength - folder.native().size() - 1);
                folder /= std::wstring(std::max<std::size_t>(length, 1), L'f');
                ASSERT_NE(::CreateDirectoryW(anyLength(folder).c_str(), nullptr), FALSE);
            }
            const auto name = folder / c.file;
            if (c.oldFile) {
                ASSERT_TRUE(writeAnyLength(name, OldBytes));
            }
            {
                std::optional<OldWindowsPaths> older;
                if (oldWindows) {
                    older.emplace();
                }
                const Saved saved = save(name, TableBytes);
                EXPECT_TRUE(saved.done) << saved.error.message();
                EXPECT_EQ(saved.way, SaveWay::Replace);
                FileReader file;
                ASSERT_TRUE(file.open(name)) << file.error().message();
                std::string bytes(2 * TableBytes.size(), '\0');
                bytes.resize(file.readSome(bytes.data(), bytes.size()));
                EXPECT_EQ(bytes, TableBytes);
            }
            EXPECT_EQ(namesInAnyLength(folder), std::vector<std::wstring>{c.file});
            // Before the folder's own removal, which would not reach so deep.
            removeAnyLength(dir.path());
        }
    }
}

} // namespace
} // namespace files::test
