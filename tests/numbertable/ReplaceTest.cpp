// A save writes a new file beside the named one and puts it in place only when it is complete:
// what a failed or abandoned save leaves, and what the named file keeps of itself (its links,
// permission bits and owner), or where it is written in place instead.
#include "InjectedFaults.h"
#include "TableText.h"
#include "TestFiles.h"
#include "numbertable/NumberTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include "ChildProcess.h"

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace numbertable::test {
namespace {

using filedemo::test::TableBytes;

constexpr const char* OldContent = "old content\r\n";

class Replace : public ::testing::Test {
protected:
    // Writes the whole table and closes; whether the close succeeded.
    static bool saveTable(const std::filesystem::path& name) {
        OutputFile out(name);
        for (std::int32_t n = 1; n <= RowCount; ++n) {
            writeRow(out, n);
        }
        out.close();
        return !out.fail();
    }

    TempDir dir_;
    std::filesystem::path name_ = dir_.path() / "table.txt";
};

TEST_F(Replace, DestroyedWithoutCloseLeavesTheOldFile) {
    writeBytes(name_, OldContent);
    {
        OutputFile out(name_);
        ASSERT_TRUE(out.is_open());
        for (std::int32_t n = 1; n <= RowCount; ++n) {
            writeRow(out, n);
        }
        ASSERT_TRUE(out.good());
    }
    EXPECT_EQ(readBytes(name_), OldContent);
    EXPECT_EQ(namesIn(dir_.path()), std::vector<std::string>{"table.txt"});
}

#ifdef _WIN32
const std::error_code DiskFull(ERROR_DISK_FULL, std::system_category());
#else
const std::error_code DiskFull(ENOSPC, std::system_category());
#endif

// A write that fails part-way, or one that takes no bytes at all: the save ends with that
// error, and the named file is as it was (or still absent), with nothing beside it.
TEST_F(Replace, FailedWriteKeepsTheOldFile) {
    struct Case {
        const char* what;
        Fault fault;
        bool oldFile;
        // The error close() reports; for a write that took nothing, this system's code for it.
        int error;
    };
#ifdef _WIN32
    constexpr int TookNothing = ERROR_WRITE_FAULT;
#else
    constexpr int TookNothing = EIO;
#endif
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
        std::error_code error;
        {
            const auto faults = InjectedFaults::Writes(c.fault);
            OutputFile out(name_);
            ASSERT_TRUE(out.is_open());
            for (std::int32_t n = 1; n <= RowCount; ++n) {
                writeRow(out, n);
            }
            EXPECT_TRUE(out.bad());
            out.close();
            EXPECT_TRUE(out.fail());
            error = out.error();
            EXPECT_LT(faults.FaultsMet(), Retries) << "the write was retried without end";
        }
        EXPECT_EQ(error.value(), c.error) << error.message();
        if (c.oldFile) {
            EXPECT_EQ(readBytes(name_), OldContent);
            EXPECT_EQ(namesIn(dir_.path()), std::vector<std::string>{"table.txt"});
        } else {
            EXPECT_EQ(namesIn(dir_.path()), std::vector<std::string>{});
        }
    }
}

#ifndef _WIN32

struct stat statusOf(const std::filesystem::path& name, bool followLinks = true) {
    struct stat status {};
    if ((followLinks ? ::stat(name.c_str(), &status) : ::lstat(name.c_str(), &status)) != 0) {
        ADD_FAILURE() << "cannot stat " << name;
    }
    return status;
}

constexpr uid_t OtherUser = 65534; // nobody

// Runs body in a child as another user than the file's owner: as 'nobody' when the test runs
// as root (which the mode bits would not stop), else as this user.
template <typename Body> int asAnotherUser(Body body) {
    return exitStatusOfChild([&] {
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(OtherUser) != 0 ||
                                 ::setuid(OtherUser) != 0)) {
            return 100;
        }
        return body();
    });
}

// A symbolic link stays a link, and the file it leads to gets the table, wherever it is and
// whether or not it exists yet.
TEST_F(Replace, SymbolicLinkStaysALinkAndItsTargetGetsTheTable) {
    struct Case {
        const char* what;
        const char* link;   // under the folder, to the file below
        const char* target; // where the link leads, as written in it
        const char* file;   // the file that gets the table, under the folder
        bool exists;        // the file exists before the save
    };
    const Case cases[] = {
        {"relative link", "link.txt", "table.txt", "table.txt", true},
        {"link into another folder", "link.txt", "sub/table.txt", "sub/table.txt", true},
        {"link to a link", "link.txt", "middle.txt", "table.txt", true},
        {"link to a file not there yet", "link.txt", "sub/new.txt", "sub/new.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        std::filesystem::create_directory(dir.path() / "sub");
        const auto file = dir.path() / c.file;
        if (c.exists) {
            writeBytes(file, OldContent);
        }
        const auto link = dir.path() / c.link;
        std::filesystem::create_symlink(c.target, link);
        if (std::string(c.target) == "middle.txt") {
            std::filesystem::create_symlink("table.txt", dir.path() / "middle.txt");
        }

        ASSERT_TRUE(saveTable(link));
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_EQ(std::filesystem::read_symlink(link), c.target);
        EXPECT_EQ(readBytes(file), TableBytes);
        for (const auto& folder : {dir.path(), dir.path() / "sub"}) {
            for (const std::string& entry : namesIn(folder)) {
                EXPECT_NE(entry[0], '.') << "left behind: " << entry;
            }
        }
    }
}

TEST_F(Replace, PermissionBitsAndOwnerAreKept) {
    for (const mode_t mode : {0600U, 0640U, 0664U, 0604U, 0751U, 02755U}) {
        SCOPED_TRACE(std::to_string(mode));
        writeBytes(name_, OldContent);
        ASSERT_EQ(::chmod(name_.c_str(), mode), 0);
        const ino_t oldFile = statusOf(name_).st_ino;
        ASSERT_TRUE(saveTable(name_));
        EXPECT_EQ(readBytes(name_), TableBytes);
        EXPECT_EQ(statusOf(name_).st_mode & 07777, mode);
        EXPECT_NE(statusOf(name_).st_ino, oldFile) << "written in place, not replaced";
    }
    if (::geteuid() == 0) {
        // Root may give the new file the old one's owner and group.
        ASSERT_EQ(::chown(name_.c_str(), OtherUser, OtherUser), 0);
        ASSERT_TRUE(saveTable(name_));
        EXPECT_EQ(statusOf(name_).st_uid, OtherUser);
        EXPECT_EQ(statusOf(name_).st_gid, OtherUser);
    }

    // A new file is made as any other: the umask decides.
    const mode_t umask = ::umask(022);
    ::umask(umask);
    const auto newFile = dir_.path() / "new.txt";
    ASSERT_TRUE(saveTable(newFile));
    EXPECT_EQ(statusOf(newFile).st_mode & 07777, 0666 & ~umask);
}

// Where no new file can take the named one's place, the named file itself is written, as it
// always was.
TEST_F(Replace, WhatCannotBeReplacedIsWrittenInPlace) {
    // A file with a second name: both names show the table.
    writeBytes(name_, OldContent);
    const auto secondName = dir_.path() / "second.txt";
    std::filesystem::create_hard_link(name_, secondName);
    const ino_t linked = statusOf(name_).st_ino;
    ASSERT_TRUE(saveTable(name_));
    EXPECT_EQ(readBytes(secondName), TableBytes);
    EXPECT_EQ(statusOf(name_).st_ino, linked);

    // A device.
    EXPECT_TRUE(saveTable("/dev/null"));

    // A folder in which this user may write the file but make no new file, and a sticky
    // folder (as /tmp) in which another user's file may be written but not replaced.
    struct Case {
        const char* what;
        mode_t folderMode;
        bool fileOfAnotherUser;
    };
    for (const Case& c : {Case{"folder without room for new files", 0555, false},
                          Case{"sticky folder, another user's file", 01777, true}}) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        const auto name = dir.path() / "table.txt";
        writeBytes(name, OldContent);
        ASSERT_EQ(::chmod(name.c_str(), 0666), 0);
        if (::geteuid() == 0 && !c.fileOfAnotherUser) {
            ASSERT_EQ(::chown(name.c_str(), OtherUser, OtherUser), 0);
            ASSERT_EQ(::chown(dir.path().c_str(), OtherUser, OtherUser), 0);
        } else if (::geteuid() != 0 && c.fileOfAnotherUser) {
            GTEST_SKIP() << "needs root to make a file of another user";
        }
        ASSERT_EQ(::chmod(dir.path().c_str(), c.folderMode), 0);
        const ino_t oldFile = statusOf(name).st_ino;
        const int saved = asAnotherUser([&] { return saveTable(name) ? 0 : 1; });
        ::chmod(dir.path().c_str(), 0755);
        EXPECT_EQ(saved, 0);
        EXPECT_EQ(readBytes(name), TableBytes);
        EXPECT_EQ(statusOf(name).st_ino, oldFile);
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"table.txt"});
    }
}

// A read-only file, or a new name in a folder that this user may not write, is refused as it
// always was, whether or not a new file could be made beside it.
TEST_F(Replace, ReadOnlyFileOrFolderIsRefusedAsBefore) {
    struct Case {
        const char* what;
        bool fileExists;
        mode_t fileMode;
        mode_t folderMode;
    };
    for (const Case& c : {Case{"read-only file in a writable folder", true, 0444, 0777},
                          Case{"new file in a read-only folder", false, 0, 0555}}) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        const auto name = dir.path() / "table.txt";
        if (c.fileExists) {
            writeBytes(name, OldContent);
            ASSERT_EQ(::chmod(name.c_str(), c.fileMode), 0);
        }
        if (::geteuid() == 0) {
            // The folder belongs to the user who tries, the file does not.
            ASSERT_EQ(::chown(dir.path().c_str(), OtherUser, OtherUser), 0);
        }
        ASSERT_EQ(::chmod(dir.path().c_str(), c.folderMode), 0);
        const int result = asAnotherUser([&] {
            OutputFile out(name);
            if (out.is_open() || out.error() != std::errc::permission_denied) {
                return 1;
            }
            writeRow(out, 1);
            out.close();
            return out.fail() ? 0 : 2;
        });
        ::chmod(dir.path().c_str(), 0755);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(namesIn(dir.path()), c.fileExists ? std::vector<std::string>{"table.txt"}
                                                    : std::vector<std::string>{});
        if (c.fileExists) {
            EXPECT_EQ(readBytes(name), OldContent);
        }
    }
}

// Exit codes of the save on a full file system; 0 means every expectation held.
enum FullFileSystemResult {
    SaveFailedAsExpected = 0,
    NoPrivateMount,
    CannotFill,
    SaveSucceeded,
    NotNoSpace,
    OldFileChanged,
    LeftSomethingBehind,
};

// The child's own mount namespace (in a user namespace of its own, so no privilege is needed)
// with a small tmpfs that vanishes with the child.
bool mountSmallFileSystem(const std::filesystem::path& where) {
    const uid_t user = ::geteuid();
    const gid_t group = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        return false;
    }
    const auto writeFile = [](const char* name, const std::string& text) {
        const int fd = ::open(name, O_WRONLY | O_CLOEXEC);
        const bool written =
            fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        if (fd >= 0) {
            ::close(fd);
        }
        return written;
    };
    return writeFile("/proc/self/setgroups", "deny") &&
           writeFile("/proc/self/uid_map", "0 " + std::to_string(user) + " 1") &&
           writeFile("/proc/self/gid_map", "0 " + std::to_string(group) + " 1") &&
           ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("tmpfs", where.c_str(), "tmpfs", 0, "size=16k") == 0;
}

// A file system that has no room left for the new table: the save fails with the system's
// reason, and the old file is there as it was. (Writing in place would have freed the old
// file's room first, and lost it if the table had not fitted.)
TEST_F(Replace, FullFileSystemKeepsTheOldFile) {
    const auto mountPoint = dir_.path() / "small";
    std::filesystem::create_directory(mountPoint);
    const auto name = mountPoint / "table.txt";
    const int result = exitStatusOfChild([&] {
        if (!mountSmallFileSystem(mountPoint)) {
            return static_cast<int>(NoPrivateMount);
        }
        writeBytes(name, OldContent);
        // Fill what is left.
        const int filler = ::open((mountPoint / "filler").c_str(), O_WRONLY | O_CREAT, 0600);
        const std::string block(512, 'x');
        while (::write(filler, block.data(), block.size()) > 0) {
        }
        const bool full = errno == ENOSPC;
        ::close(filler);
        if (!full || readBytes(name) != OldContent) {
            return static_cast<int>(CannotFill);
        }
        OutputFile out(name);
        for (std::int32_t n = 1; n <= RowCount; ++n) {
            writeRow(out, n);
        }
        out.close();
        if (!out.fail()) {
            return static_cast<int>(SaveSucceeded);
        }
        if (out.error() != std::errc::no_space_on_device) {
            return static_cast<int>(NotNoSpace);
        }
        if (readBytes(name) != OldContent) {
            return static_cast<int>(OldFileChanged);
        }
        return static_cast<int>(namesIn(mountPoint) ==
                                        std::vector<std::string>{"filler", "table.txt"}
                                    ? SaveFailedAsExpected
                                    : LeftSomethingBehind);
    });
    if (result == NoPrivateMount) {
        GTEST_SKIP() << "no user and mount namespace for a small file system here";
    }
    EXPECT_EQ(result, SaveFailedAsExpected);
}

#endif // _WIN32

} // namespace
} // namespace numbertable::test
