// What a save keeps of the file it replaces on POSIX systems (owner, group, mode, extended
// attributes, links, mounts), where it writes in place instead, and what a save that cannot
// finish leaves. Each case runs in a child of its own, which may become another user, lower
// the file size limit or mount file systems of its own.
#include "ChildProcess.h"
#include "PosixAttributes.h"
#include "Save.h"
#include "TableText.h"
#include "TestFiles.h"
#include "files/OsFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace files::test {
namespace {

using filedemo::test::TableBytes;

constexpr std::string_view OldBytes = "old content\r\n";

// Users and groups known only by their numbers, to whom root gives files.
constexpr uid_t Alice = 4001;
constexpr uid_t Bob = 4002;
constexpr gid_t AliceGroup = 4001;
constexpr gid_t BobGroup = 4002;
constexpr gid_t SharedGroup = 4003;
constexpr gid_t FinanceGroup = 4004;

struct stat statusOf(const std::filesystem::path& name, bool followLinks = true) {
    struct stat status {};
    if ((followLinks ? ::stat(name.c_str(), &status) : ::lstat(name.c_str(), &status)) != 0) {
        ADD_FAILURE() << "cannot stat " << name;
    }
    return status;
}

// Becomes `user`, for good: the rest of the child runs as that user.
bool become(uid_t user, gid_t group, const std::vector<gid_t>& groups = {}) {
    return ::setgroups(groups.size(), groups.data()) == 0 && ::setgid(group) == 0 &&
           ::setuid(user) == 0;
}

// Writes past `bytes` fail with EFBIG (the signal that they would raise is ignored).
bool limitFileSize(rlim_t bytes) {
    const rlimit limit{bytes, bytes};
    return std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

bool writeText(const char* name, const std::string& text) {
    const int fd = ::open(name, O_WRONLY | O_CLOEXEC);
    const bool written =
        fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (fd >= 0) {
        ::close(fd);
    }
    return written;
}

// A user and mount namespace of the child's own, in which it is root and may mount what it
// likes; the mounts vanish with it.
bool ownMountNamespace() {
    const uid_t user = ::geteuid();
    const gid_t group = ::getegid();
    return ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 &&
           writeText("/proc/self/setgroups", "deny") &&
           writeText("/proc/self/uid_map", "0 " + std::to_string(user) + " 1") &&
           writeText("/proc/self/gid_map", "0 " + std::to_string(group) + " 1") &&
           ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

bool mountTmpfs(const std::filesystem::path& where, const char* options) {
    std::filesystem::create_directory(where);
    return ::mount("tmpfs", where.c_str(), "tmpfs", 0, options) == 0;
}

// Creates files in `folder` until the file system refuses: of a byte each until no block is
// left, or empty until no inode is left.
bool fill(const std::filesystem::path& folder, bool inodes) {
    for (int i = 0;; ++i) {
        const auto name = folder / ("filler" + std::to_string(i));
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            return inodes && errno == ENOSPC;
        }
        if (!inodes) {
            const std::string block(4096, 'x');
            while (::write(fd, block.data(), block.size()) > 0) {
            }
            const bool full = errno == ENOSPC;
            ::close(fd);
            return full;
        }
        ::close(fd);
    }
}

std::optional<std::string> attribute(const std::filesystem::path& name, const char* key) {
    std::string value(256, '\0');
    const ssize_t size = ::getxattr(name.c_str(), key, value.data(), value.size());
    if (size < 0) {
        return std::nullopt;
    }
    value.resize(static_cast<std::size_t>(size));
    return value;
}


// What the case sets up around the named file, before the save.
struct Scene {
    std::filesystem::path dir;
    // The name saved to: `table.txt` in dir, unless the case moves it.
    std::filesystem::path name;
};

enum class Expect {
    // The table is in a new file in the named one's place.
    Replaced,
    // The table was written into the named file itself.
    InPlace,
    // The save failed, and the named file holds its old bytes.
    OldKept,
    // The save was refused before anything was written: the named file holds its old bytes.
    Refused,
    // The save failed after the named file was truncated: it holds part of the table.
    PartlyWritten,
    // The save failed; what the name leads to the case checks itself.
    Failed,
};

struct ReplaceCase {
    const char* what;
    // Makes the scene and the conditions of the save: another user, a limit, a mount. Runs in
    // the case's child, as root if the test runs as root; false if this system cannot.
    std::function<bool(Scene&)> prepare;
    Expect expect;
    int error = 0; // of a failed save
    // More that must hold afterwards; the empty text if it does.
    std::function<std::string(const Scene&)> check = [](const Scene&) { return std::string(); };
    // Runs between the last write and the commit.
    std::function<void(const Scene&)> beforeCommit = [](const Scene&) {};
    bool needsRoot = false;
};

// The part of the case's child: prepares, saves, and says what did not hold ("skip: ..." if
// the case cannot be made here).
std::string runCase(const ReplaceCase& c, const std::filesystem::path& dir) {
    Scene scene{dir, dir / "table.txt"};
    if (!c.prepare(scene)) {
        return "skip: " + std::string(std::strerror(errno));
    }
    const auto folder = scene.name.parent_path();
    const std::vector<std::string> namesBefore = namesIn(folder);
    struct stat before {};
    const bool existed = ::stat(scene.name.c_str(), &before) == 0;

    const Saved saved = save(scene.name, TableBytes, [&] { c.beforeCommit(scene); });

    std::string problems;
    const auto expect = [&](bool holds, const std::string& what) {
        if (!holds) {
            problems += what + "; ";
        }
    };
    const std::string bytes =
        std::filesystem::is_regular_file(scene.name) ? readBytes(scene.name) : std::string();
    struct stat after {};
    const bool sameFile = existed && ::stat(scene.name.c_str(), &after) == 0 &&
                          after.st_ino == before.st_ino && after.st_dev == before.st_dev;
    const bool succeeds = c.expect == Expect::Replaced || c.expect == Expect::InPlace;
    expect(saved.opened == (c.expect != Expect::Refused),
           saved.opened ? "opened" : "not opened: " + saved.error.message());
    expect(saved.done == succeeds, saved.done ? "saved" : "not saved: " + saved.error.message());
    if (!succeeds) {
        expect(saved.error.value() == c.error, "error " + saved.error.message());
    }
    const bool partlyWritten = saved.left == SaveLeft::PartOfNew;
    expect(partlyWritten == (c.expect == Expect::PartlyWritten),
           partlyWritten ? "said to be partly written" : "not said to be partly written");
    switch (c.expect) {
    case Expect::Replaced:
        expect(bytes == TableBytes, "bytes: " + bytes);
        expect(!sameFile, "written in place");
        break;
    case Expect::InPlace:
        expect(bytes == TableBytes, "bytes: " + bytes);
        expect(sameFile, "not written in place");
        break;
    case Expect::OldKept:
    case Expect::Refused:
        expect(bytes == OldBytes, "bytes: " + bytes);
        expect(sameFile, "another file");
        break;
    case Expect::PartlyWritten:
        expect(!bytes.empty() && TableBytes.substr(0, bytes.size()) == bytes, "bytes: " + bytes);
        expect(sameFile, "another file");
        break;
    case Expect::Failed:
        break;
    }
    expect(namesIn(folder) == namesBefore, "something made or left in the folder");
    problems += c.check(scene);
    return problems;
}

std::string oldFile(const Scene& scene, mode_t mode = 0644) {
    writeBytes(scene.name, OldBytes);
    return ::chmod(scene.name.c_str(), mode) == 0 ? "" : "chmod";
}

bool ownerIs(const std::filesystem::path& name, uid_t user, gid_t group) {
    const struct stat status = statusOf(name);
    return status.st_uid == user && status.st_gid == group;
}

TEST(ReplacePosix, WhatTheFileWasIsKeptOrItIsWrittenInPlace) {
    const ReplaceCase cases[] = {
        {.what = "a grant to another user in an ACL, and a user attribute",
         .prepare =
             [](Scene& s) {
                 return oldFile(s).empty() &&
                        setAttribute(s.name, "system.posix_acl_access", aclGranting(Bob)) &&
                        setAttribute(s.name, "user.origin", "kept");
             },
         .expect = Expect::Replaced,
         .check =
             [](const Scene& s) {
                 std::string problems;
                 if (attribute(s.name, "system.posix_acl_access") != aclGranting(Bob)) {
                     problems += "ACL lost; ";
                 }
                 if (attribute(s.name, "user.origin") != "kept") {
                     problems += "user attribute lost; ";
                 }
                 return problems;
             }},
        {.what = "no ACL where the folder gives new files one",
         .prepare =
             [](Scene& s) {
                 return oldFile(s).empty() &&
                        setAttribute(s.dir, "system.posix_acl_default", aclGranting(Bob));
             },
         .expect = Expect::Replaced,
         .check =
             [](const Scene& s) {
                 return std::string(
                     attribute(s.name, "system.posix_acl_access") ? "an ACL was added; " : "");
             }},
        {.what = "another user's file in a group folder, saved by a member of the group",
         .prepare =
             [](Scene& s) {
                 return ::chown(s.dir.c_str(), 0, SharedGroup) == 0 &&
                        ::chmod(s.dir.c_str(), 02775) == 0 && oldFile(s, 0606).empty() &&
                        ::chown(s.name.c_str(), Bob, BobGroup) == 0 &&
                        become(Alice, AliceGroup, {SharedGroup});
             },
         .expect = Expect::InPlace,
         .check =
             [](const Scene& s) {
                 return std::string(ownerIs(s.name, Bob, BobGroup) ? ""
                                                                   : "owner or group changed; ");
             },
         .needsRoot = true},
        {.what = "the user's own file in a group the user has left",
         .prepare =
             [](Scene& s) {
                 return ::chmod(s.dir.c_str(), 0777) == 0 && oldFile(s, 0660).empty() &&
                        ::chown(s.name.c_str(), Alice, FinanceGroup) == 0 &&
                        become(Alice, AliceGroup);
             },
         .expect = Expect::InPlace,
         .check =
             [](const Scene& s) {
                 return std::string(
                     ownerIs(s.name, Alice, FinanceGroup) ? "" : "owner or group changed; ");
             },
         .needsRoot = true},
        {.what = "a file with a second name",
         .prepare =
             [](Scene& s) {
                 return oldFile(s).empty() &&
                        ::link(s.name.c_str(), (s.dir / "second.txt").c_str()) == 0;
             },
         .expect = Expect::InPlace,
         .check =
             [](const Scene& s) {
                 return std::string(readBytes(s.dir / "second.txt") == TableBytes
                                        ? ""
                                        : "the second name differs; ");
             }},
        {.what = "a folder in which the user may write the file but make no new one",
         .prepare =
             [](Scene& s) {
                 return oldFile(s, 0666).empty() &&
                        ::chown(s.dir.c_str(), Alice, AliceGroup) == 0 &&
                        ::chmod(s.dir.c_str(), 0555) == 0 && become(Alice, AliceGroup);
             },
         .expect = Expect::InPlace,
         .needsRoot = true},
        {.what = "another user's file in a sticky folder",
         .prepare =
             [](Scene& s) {
                 return ::chmod(s.dir.c_str(), 01777) == 0 && oldFile(s, 0666).empty() &&
                        become(Alice, AliceGroup);
             },
         .expect = Expect::InPlace,
         .needsRoot = true},
        {.what = "a file mounted over its name from the same file system",
         .prepare =
             [](Scene& s) {
                 writeBytes(s.dir / "mounted.txt", OldBytes);
                 return oldFile(s).empty() && ownMountNamespace() &&
                        ::mount((s.dir / "mounted.txt").c_str(), s.name.c_str(), nullptr, MS_BIND,
                                nullptr) == 0;
             },
         .expect = Expect::InPlace,
         .check =
             [](const Scene& s) {
                 return std::string(readBytes(s.dir / "mounted.txt") == TableBytes
                                        ? ""
                                        : "the mounted file differs; ");
             }},
        {.what = "a file mounted over its name from another file system",
         .prepare =
             [](Scene& s) {
                 const auto other = s.dir / "other";
                 if (!oldFile(s).empty() || !ownMountNamespace() ||
                     !mountTmpfs(other, "size=64k")) {
                     return false;
                 }
                 writeBytes(other / "mounted.txt", OldBytes);
                 return ::mount((other / "mounted.txt").c_str(), s.name.c_str(), nullptr, MS_BIND,
                                nullptr) == 0;
             },
         .expect = Expect::InPlace},
        {.what = "a name as long as the system allows, under a file size limit",
         .prepare =
             [](Scene& s) {
                 s.name = s.dir / std::string(255, 'n');
                 return oldFile(s).empty() && limitFileSize(100);
             },
         .expect = Expect::OldKept,
         .error = EFBIG},
        {.what = "a new name under a file size limit",
         .prepare = [](Scene&) { return limitFileSize(100); },
         .expect = Expect::Failed,
         .error = EFBIG,
         .check =
             [](const Scene& s) {
                 return std::string(std::filesystem::exists(s.name) ? "the name exists; " : "");
             }},
        {.what = "a full file system",
         .prepare =
             [](Scene& s) {
                 const auto small = s.dir / "small";
                 if (!ownMountNamespace() || !mountTmpfs(small, "size=16k")) {
                     return false;
                 }
                 s.name = small / "table.txt";
                 return oldFile(s).empty() && fill(small, false);
             },
         .expect = Expect::OldKept,
         .error = ENOSPC},
        {.what = "a file system out of inodes",
         .prepare =
             [](Scene& s) {
                 const auto small = s.dir / "small";
                 if (!ownMountNamespace() || !mountTmpfs(small, "size=64k,nr_inodes=8")) {
                     return false;
                 }
                 s.name = small / "table.txt";
                 return oldFile(s).empty() && fill(small, true);
             },
         .expect = Expect::Refused,
         .error = ENOSPC},
        {.what = "a file with a second name, under a file size limit",
         .prepare =
             [](Scene& s) {
                 return oldFile(s).empty() &&
                        ::link(s.name.c_str(), (s.dir / "second.txt").c_str()) == 0 &&
                        limitFileSize(100);
             },
         .expect = Expect::PartlyWritten,
         .error = EFBIG},
        {.what = "a name that became a folder before the commit",
         .prepare = [](Scene& s) { return oldFile(s).empty(); },
         .expect = Expect::Failed,
         .error = EISDIR,
         .check =
             [](const Scene& s) {
                 return std::string(std::filesystem::is_directory(s.name) ? ""
                                                                          : "the folder is gone; ");
             },
         .beforeCommit =
             [](const Scene& s) {
                 std::filesystem::remove(s.name);
                 std::filesystem::create_directory(s.name);
             }},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && ::geteuid() != 0) {
            std::cout << "skipped, needs root: " << c.what << '\n';
            continue;
        }
        const TempDir dir;
        const std::string problems = textOfChild([&] { return runCase(c, dir.path()); });
        if (problems.rfind("skip: ", 0) == 0) {
            std::cout << "skipped, cannot be made here (" << problems << "): " << c.what << '\n';
            continue;
        }
        EXPECT_EQ(problems, "");
        // Whatever the case did to the folder, it is removed as the test's.
        ::chmod(dir.path().c_str(), 0755);
    }
}

// A symbolic link stays a link, and the file it leads to gets the table, wherever it is and
// whether or not it exists yet.
TEST(ReplacePosix, SymbolicLinkStaysALinkAndItsTargetGetsTheTable) {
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
            writeBytes(file, OldBytes);
        }
        const auto link = dir.path() / c.link;
        std::filesystem::create_symlink(c.target, link);
        if (std::string(c.target) == "middle.txt") {
            std::filesystem::create_symlink("table.txt", dir.path() / "middle.txt");
        }

        ASSERT_TRUE(save(link, TableBytes).done);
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

// The permission bits stay, the sticky bit too; the set-user-ID and set-group-ID bits go, as
// the kernel clears them from a file that is written.
TEST(ReplacePosix, PermissionBitsAndOwnerAreKept) {
    const TempDir dir;
    const auto name = dir.path() / "table.txt";
    for (const mode_t mode : {0600U, 0640U, 0664U, 0604U, 0751U, 01644U, 02755U, 04755U}) {
        SCOPED_TRACE(std::to_string(mode));
        writeBytes(name, OldBytes);
        ASSERT_EQ(::chmod(name.c_str(), mode), 0);
        const ino_t oldFile = statusOf(name).st_ino;
        ASSERT_TRUE(save(name, TableBytes).done);
        EXPECT_EQ(readBytes(name), TableBytes);
        EXPECT_EQ(statusOf(name).st_mode & 07777, mode & ~mode_t{S_ISUID | S_ISGID});
        EXPECT_NE(statusOf(name).st_ino, oldFile) << "written in place, not replaced";
    }
    if (::geteuid() == 0) {
        // Root may give the new file the old one's owner and group.
        ASSERT_EQ(::chown(name.c_str(), Bob, BobGroup), 0);
        ASSERT_TRUE(save(name, TableBytes).done);
        EXPECT_TRUE(ownerIs(name, Bob, BobGroup));
    }

    // A new file is made as any other: the umask decides.
    const mode_t umask = ::umask(022);
    ::umask(umask);
    const auto newFile = dir.path() / "new.txt";
    ASSERT_TRUE(save(newFile, TableBytes).done);
    EXPECT_EQ(statusOf(newFile).st_mode & 07777, 0666 & ~umask);
}

// A read-only file, or a new name in a folder that this user may not write, is refused as it
// always was, whether or not a new file could be made beside it.
TEST(ReplacePosix, ReadOnlyFileOrFolderIsRefused) {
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
            writeBytes(name, OldBytes);
            ASSERT_EQ(::chmod(name.c_str(), c.fileMode), 0);
        }
        ASSERT_EQ(::chmod(dir.path().c_str(), c.folderMode), 0);
        const std::string problems = textOfChild([&]() -> std::string {
            // Root writes through mode bits: the save runs as another user.
            if (::geteuid() == 0 && !become(Alice, AliceGroup)) {
                return "cannot become another user";
            }
            const Saved saved = save(name, TableBytes);
            if (saved.opened || saved.error != std::errc::permission_denied) {
                return "not refused: " + saved.error.message();
            }
            return "";
        });
        ::chmod(dir.path().c_str(), 0755);
        EXPECT_EQ(problems, "");
        EXPECT_EQ(namesIn(dir.path()), c.fileExists ? std::vector<std::string>{"table.txt"}
                                                    : std::vector<std::string>{});
        if (c.fileExists) {
            EXPECT_EQ(readBytes(name), OldBytes);
        }
    }
}

} // namespace
} // namespace files::test
