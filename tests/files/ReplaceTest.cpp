// A save writes a new file beside the named one and puts it in place only when it is complete:
// what a failed or abandoned save leaves, and the new file's name, on every system.
#include "InjectedFaults.h"
#include "Save.h"
#include "SystemCallFaults.h"
#include "TableText.h"
#include "TestFiles.h"
#include "files/FileSaver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#endif

namespace files::test {
namespace {

using filedemo::test::TableBytes;

constexpr const char* OldContent = "old content\r\n";

class Replace : public ::testing::Test {
protected:
    TempDir dir_;
    std::filesystem::path name_ = dir_.path() / "table.txt";
};

TEST_F(Replace, DestroyedWithoutCommitLeavesTheOldFile) {
    writeBytes(name_, OldContent);
    {
        FileSaver file;
        ASSERT_TRUE(file.open(name_));
        ASSERT_TRUE(file.writeAll(TableBytes.data(), TableBytes.size()));
    }
    EXPECT_EQ(readBytes(name_), OldContent);
    EXPECT_EQ(namesIn(dir_.path()), std::vector<std::string>{"table.txt"});
}

#ifdef _WIN32
const std::error_code DiskFull(ERROR_DISK_FULL, std::system_category());
constexpr int TookNothing = ERROR_WRITE_FAULT;
#else
const std::error_code DiskFull(ENOSPC, std::system_category());
constexpr int TookNothing = EIO;
#endif

// A write that fails part-way, or one that takes no bytes at all: the save ends with that
// error, and the named file is as it was (or still absent), with nothing beside it.
TEST_F(Replace, FailedWriteKeepsTheOldFile) {
    struct Case {
        const char* what;
        Fault fault;
        bool oldFile;
        // The error reported; for a write that took nothing, this system's code for it.
        int error;
    };
    // A write that took nothing is met this often before the system's call runs again: an
    // endless retry shows as a success.
    constexpr std::size_t Retries = 1000;
    const Case cases[] = {
        {"full disk inside row 5 over a file", {40, DiskFull}, true, DiskFull.value()},
        {"full disk inside row 5, new file", {40, DiskFull}, false, DiskFull.value()},
        {"nothing taken at row 1 over a file", {0, {}, Retries}, true, TookNothing},
        {"nothing taken inside row 11, new file", {100, {}, Retries}, false, TookNothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(name_);
        if (c.oldFile) {
            writeBytes(name_, OldContent);
        }
        const auto faults = InjectedFaults::Writes(c.fault);
        const Saved saved = save(name_, TableBytes);
        EXPECT_TRUE(saved.opened);
        EXPECT_FALSE(saved.done);
        EXPECT_EQ(saved.left, SaveLeft::Unchanged);
        EXPECT_EQ(saved.error.value(), c.error) << saved.error.message();
        EXPECT_LT(faults.FaultsMet(), Retries) << "the write was retried without end";
        if (c.oldFile) {
            EXPECT_EQ(readBytes(name_), OldContent);
            EXPECT_EQ(namesIn(dir_.path()), std::vector<std::string>{"table.txt"});
        } else {
            EXPECT_EQ(namesIn(dir_.path()), std::vector<std::string>{});
        }
    }
}

// The new file has a short name of its own, whatever the target's name: a target whose name
// is as long as the system allows still gets one, so it too is replaced safely. It is hidden
// while it exists. (On Linux it has a name only for a moment, as it takes the target's place;
// here the file system is one that cannot make unnamed files, so its name shows all along.)
TEST_F(Replace, NewFileHasAShortHiddenNameOfItsOwn) {
#ifdef _WIN32
    // The longest path that the dialogs hand over is 259 characters.
    const std::size_t longest = MAX_PATH - 1 - dir_.path().native().size() - 1;
#else
    const std::size_t longest = 255;
    const SystemCallFaults faults;
    refuseNewFiles(EOPNOTSUPP, 0);
#endif
    for (const std::size_t length : {std::size_t{9}, longest}) {
        SCOPED_TRACE(length);
        const TempDir dir;
        const auto name = dir.path() / std::string(length, 'n');
        writeBytes(name, OldContent);
        FileSaver file;
        ASSERT_TRUE(file.open(name));
        EXPECT_EQ(file.way(), SaveWay::Replace);
        const std::vector<std::string> names = namesIn(dir.path());
        ASSERT_EQ(names.size(), 2U) << "no new file beside the old one";
        const std::string& newFile = names[0];
        EXPECT_EQ(newFile.size(), 10U) << newFile;
        EXPECT_EQ(newFile.substr(0, 2), ".~");
#ifdef _WIN32
        const DWORD attributes = ::GetFileAttributesW((dir.path() / newFile).c_str());
        EXPECT_NE(attributes & FILE_ATTRIBUTE_HIDDEN, 0U);
#endif
        ASSERT_TRUE(file.writeAll(TableBytes.data(), TableBytes.size()));
        ASSERT_TRUE(file.commit());
        EXPECT_EQ(readBytes(name), TableBytes);
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{name.filename().string()});
    }
}

} // namespace
} // namespace files::test
