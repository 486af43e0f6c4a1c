// What a save keeps of the file it replaces on POSIX systems (owner, group, mode, extended
// attributes, links, mounts), where it writes in place instead, and what a save that cannot
// finish leaves. Each case runs in a child of its own, which may become another user, lower
// the file size limit or mount file systems of its own.
#include "ChildProcess.h"
#include "PosixAttributes.h"
#include "Save.h"
#include "SystemCallFaults.h"
#include "TableText.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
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

// Becomes `user`: the rest of the child runs as that user, but for a look at the folder as root
// (namesSeenByRoot), which the user may not be allowed to read.
bool become(uid_t user, gid_t group, const std::vector<gid_t>& groups = {}) {
    return ::setgroups(groups.size(), groups.data()) == 0 && ::setresgid(group, group, 0) == 0 &&
           ::setresuid(user, user, 0) == 0;
}

// The folder's names, read as root where the child has become another user.
std::vector<std::string> namesSeenByRoot(const std::filesystem::path& folder) {
    const uid_t user = ::geteuid();
    const gid_t group = ::getegid();
    const bool lookAsRoot = user != 0 && ::seteuid(0) == 0;
    std::vector<std::string> names = namesIn(folder);
    if (lookAsRoot && (::setegid(group) != 0 || ::seteuid(user) != 0)) {
        names.emplace_back("(cannot become the user again)");
    }
    return names;
}

// Writes past `bytes` fail with EFBIG (the signal that they would raise is ignored). Of the
// tests of the file size limit, the cases below that set it are the ones of what each way of
// saving leaves when the system itself refuses a write part-way (a new file beside the old one,
// a new name, the file written in place); the program's tests check the box.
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

// Makes the folder append-only (chattr +a), or no longer; false where the file system cannot.
bool setAppendOnly(const std::filesystem::path& folder, bool appendOnly) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int flags = 0;
    bool set = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (set && ((flags & FS_APPEND_FL) != 0) != appendOnly) {
        flags = appendOnly ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
        set = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    if (fd >= 0) {
        ::close(fd);
    }
    return set;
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
    // The rule of the plan that chose the way.
    SaveReason reason;
    int error = 0; // of a failed save
    bool needsRoot = false;
    // More that must hold afterwards; the empty text if it does.
    std::function<std::string(const Scene&)> check = [](const Scene&) { return std::string(); };
    // Runs between the last write and the commit.
    std::function<void(const Scene&)> beforeCommit = [](const Scene&) {};
};

// The part of the case's child: prepares, saves, and says what did not hold ("skip: ..." if
// the case cannot be made here).
std::string runCase(const ReplaceCase& c, const std::filesystem::path& dir) {
    Scene scene{dir, dir / "table.txt"};
    if (!c.prepare(scene)) {
        return "skip: " + std::string(std::strerror(errno));
    }
    const auto folder = scene.name.parent_path();
    std::vector<std::string> namesBefore = namesSeenByRoot(folder);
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
    expect(saved.reason == c.reason,
           "planned for another reason: " + std::to_string(static_cast<int>(saved.reason)));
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
    // Besides the name itself, where the save made it.
    if (!existed && std::filesystem::exists(scene.name)) {
        namesBefore.push_back(scene.name.filename().string());
        std::sort(namesBefore.begin(), namesBefore.end());
    }
    expect(namesSeenByRoot(folder) == namesBefore, "something made or left in the folder");
    problems += c.check(scene);
    return problems;
}

std::string oldFile(const Scene& scene, mode_t mode = 0644) {
    writeBytes(scene.name, OldBytes);
    return ::chmod(scene.name.c_str(), mode) == 0 ? "" : "chmod";
}

// Where the save writes in place because the kernel would refuse its rename only at the end,
// after the temporary file was written and named: that rename, tried by the same user, is
// refused with `error`. (The file tried stays: an append-only folder keeps it till its test's
// end.)
std::string renameOverIsRefused(const Scene& scene, int error) {
    const std::filesystem::path tried = scene.name.parent_path() / "tried";
    const int fd = ::open(tried.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return "cannot make a file to rename; ";
    }
    ::close(fd);
    const bool refused = ::rename(tried.c_str(), scene.name.c_str()) != 0 && errno == error;
    ::unlink(tried.c_str());
    return refused ? "" : "a rename over the file is not refused so; ";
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
         .reason = SaveReason::Replaceable,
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
         .reason = SaveReason::Replaceable,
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
         .reason = SaveReason::CannotStandIn,
         .needsRoot = true,
         .check =
             [](const Scene& s) {
                 return std::string(ownerIs(s.name, Bob, BobGroup) ? ""
                                                                   : "owner or group changed; ");
             }},
        {.what = "the user's own file in a group the user has left",
         .prepare =
             [](Scene& s) {
                 return ::chmod(s.dir.c_str(), 0777) == 0 && oldFile(s, 0660).empty() &&
                        ::chown(s.name.c_str(), Alice, FinanceGroup) == 0 &&
                        become(Alice, AliceGroup);
             },
         .expect = Expect::InPlace,
         .reason = SaveReason::CannotStandIn,
         .needsRoot = true,
         .check =
             [](const Scene& s) {
                 return std::string(
                     ownerIs(s.name, Alice, FinanceGroup) ? "" : "owner or group changed; ");
             }},
        {.what = "a file with a second name",
         .prepare =
             [](Scene& s) {
                 return oldFile(s).empty() &&
                        ::link(s.name.c_str(), (s.dir / "second.txt").c_str()) == 0;
             },
         .expect = Expect::InPlace,
         .reason = SaveReason::OtherNames,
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
         .reason = SaveReason::FolderMakesNoFile,
         .needsRoot = true},
        {.what = "another user's file in a sticky folder",
         .prepare =
             [](Scene& s) {
                 return ::chmod(s.dir.c_str(), 01777) == 0 && oldFile(s, 0666).empty() &&
                        become(Alice, AliceGroup);
             },
         .expect = Expect::InPlace,
         .reason = SaveReason::StickyFolder,
         .needsRoot = true,
         .check = [](const Scene& s) { return renameOverIsRefused(s, EPERM); }},
        {.what = "a file mounted over its name from the same file system",
         .prepare =
             [](Scene& s) {
                 writeBytes(s.dir / "mounted.txt", OldBytes);
                 return oldFile(s).empty() && ownMountNamespace() &&
                        ::mount((s.dir / "mounted.txt").c_str(), s.name.c_str(), nullptr, MS_BIND,
                                nullptr) == 0;
             },
         .expect = Expect::InPlace,
         .reason = SaveReason::MountedOver,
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
         .expect = Expect::InPlace,
         .reason = SaveReason::MountedOver,
         .check = [](const Scene& s) { return renameOverIsRefused(s, EBUSY); }},
        {.what = "the user's own file in a folder that the user may write and enter, not read",
         .prepare =
             [](Scene& s) {
                 return ::chown(s.dir.c_str(), Alice, AliceGroup) == 0 &&
                        ::chmod(s.dir.c_str(), 0333) == 0 && oldFile(s).empty() &&
                        ::chown(s.name.c_str(), Alice, AliceGroup) == 0 &&
                        become(Alice, AliceGroup);
             },
         .expect = Expect::Replaced,
         .reason = SaveReason::Replaceable,
         .needsRoot = true},
        {.what = "the user's own file in a drop box (sticky, written by all, read by none)",
         .prepare =
             [](Scene& s) {
                 return ::chmod(s.dir.c_str(), 01733) == 0 && oldFile(s).empty() &&
                        ::chown(s.name.c_str(), Alice, AliceGroup) == 0 &&
                        become(Alice, AliceGroup);
             },
         .expect = Expect::Replaced,
         .reason = SaveReason::Replaceable,
         .needsRoot = true},
        {.what = "a file in an append-only folder",
         .prepare = [](Scene& s) { return oldFile(s).empty() && setAppendOnly(s.dir, true); },
         .expect = Expect::InPlace,
         .reason = SaveReason::AppendOnlyFolder,
         .needsRoot = true,
         .check = [](const Scene& s) { return renameOverIsRefused(s, EPERM); }},
        {.what = "a new name in an append-only folder",
         .prepare = [](Scene& s) { return setAppendOnly(s.dir, true); },
         .expect = Expect::Replaced,
         .reason = SaveReason::NewName,
         .needsRoot = true},
        {.what = "a read-only file, saved by root",
         .prepare = [](Scene& s) { return oldFile(s, 0444).empty(); },
         .expect = Expect::Replaced,
         .reason = SaveReason::Replaceable,
         .needsRoot = true,
         .check =
             [](const Scene& s) {
                 return std::string(
                     (statusOf(s.name).st_mode & 07777) == 0444 ? "" : "the mode changed; ");
             }},
        {.what = "a name as long as the system allows, under a file size limit",
         .prepare =
             [](Scene& s) {
                 s.name = s.dir / std::string(255, 'n');
                 return oldFile(s).empty() && limitFileSize(100);
             },
         .expect = Expect::OldKept,
         .reason = SaveReason::Replaceable,
         .error = EFBIG},
        {.what = "a new name under a file size limit",
         .prepare = [](Scene&) { return limitFileSize(100); },
         .expect = Expect::Failed,
         .reason = SaveReason::NewName,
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
         .reason = SaveReason::Replaceable,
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
         .reason = SaveReason::Fault,
         .error = ENOSPC},
        {.what = "a file with a second name, under a file size limit",
         .prepare =
             [](Scene& s) {
                 return oldFile(s).empty() &&
                        ::link(s.name.c_str(), (s.dir / "second.txt").c_str()) == 0 &&
                        limitFileSize(100);
             },
         .expect = Expect::PartlyWritten,
         .reason = SaveReason::OtherNames,
         .error = EFBIG},
        {.what = "a name that became a folder before the commit",
         .prepare = [](Scene& s) { return oldFile(s).empty(); },
         .expect = Expect::Failed,
         .reason = SaveReason::Replaceable,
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
        setAppendOnly(dir.path(), false);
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
        // A link to no file: the plain open makes the file, and it is written in place.
        SaveReason reason;
    };
    const Case cases[] = {
        {"relative link", "link.txt", "table.txt", "table.txt", true, SaveReason::Replaceable},
        {"link into another folder", "link.txt", "sub/table.txt", "sub/table.txt", true,
         SaveReason::Replaceable},
        {"link to a link", "link.txt", "middle.txt", "table.txt", true, SaveReason::Replaceable},
        {"link to a file not there yet", "link.txt", "sub/new.txt", "sub/new.txt", false,
         SaveReason::LinkToNoFile},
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

        const Saved saved = save(link, TableBytes);
        ASSERT_TRUE(saved.done) << saved.error.message();
        EXPECT_EQ(saved.reason, c.reason);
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

// The new file made, or given what the old one is, fails in the system's calls: where that
// means that no new file can stand in here (no right, a read-only file system, a feature that
// the file system lacks), the file is written in place; a fault of the moment (no space, a
// quota, too many open files, an I/O error) is reported, and the old file stays as it was.
TEST(ReplacePosix, ErrorsOfTheNewFileWriteInPlaceOrAreReported) {
    struct Case {
        // The call that fails: "new file" for the unnamed one's open, "named file" for the
        // named one's where the file system cannot make unnamed files.
        const char* call;
        int error;
        bool inPlace;
    };
    const Case cases[] = {
        {"new file", EACCES, true},    {"new file", EPERM, true},
        {"new file", EROFS, true},     {"new file", ENOSPC, false},
        {"new file", EDQUOT, false},   {"new file", EMFILE, false},
        {"new file", ENFILE, false},   {"new file", EIO, false},
        {"new file", ENOMEM, false},   {"named file", EACCES, true},
        {"named file", ENOSPC, false}, {"named file", EIO, false},
        {"fchmod", EPERM, true},       {"fchmod", EIO, false},
        {"fchmod", ENOSYS, true},      {"fsetxattr", ENOSYS, true},
        {"fsetxattr", EPERM, true},    {"fsetxattr", EOPNOTSUPP, true},
        {"fsetxattr", ENOSPC, false},  {"fsetxattr", EDQUOT, false},
        {"flistxattr", EIO, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.call) + " fails with " + std::strerror(c.error));
        const TempDir dir;
        const auto name = dir.path() / "table.txt";
        writeBytes(name, OldBytes);
        ASSERT_TRUE(setAttribute(name, "user.origin", "kept"));
        const ino_t oldFile = statusOf(name).st_ino;

        const std::string_view call = c.call;
        const SystemCallFaults faults(
            {.at = call.ends_with("file") ? 0U : 1U, .error = c.error, .name = c.call});
        if (call == "new file") {
            refuseNewFiles(c.error, 0);
        } else if (call == "named file") {
            refuseNewFiles(EOPNOTSUPP, c.error);
        }
        const Saved saved = save(name, TableBytes);
        if (c.inPlace) {
            EXPECT_TRUE(saved.done) << saved.error.message();
            EXPECT_EQ(saved.way, SaveWay::InPlace);
            EXPECT_EQ(readBytes(name), TableBytes);
            EXPECT_EQ(statusOf(name).st_ino, oldFile);
        } else {
            EXPECT_FALSE(saved.opened);
            EXPECT_EQ(saved.error.value(), c.error) << saved.error.message();
            EXPECT_EQ(readBytes(name), OldBytes);
        }
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"table.txt"});
    }
}

// A link that another user made in a sticky folder that everybody may write (as /tmp is) is
// followed only where a plain open of it is followed: with fs.protected_symlinks on, the kernel
// refuses that open, and the save is refused with the same reason; the file that the link
// leads to, or the name where it would be made, stays as it was.
TEST(ReplacePosix, StrangersLinkIsFollowedOnlyWhereAPlainOpenFollowsIt) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to make users' files";
    }
    for (const bool targetExists : {true, false}) {
        SCOPED_TRACE(targetExists ? "to a file" : "to a name with no file yet");
        const TempDir dir;
        const auto home = dir.path() / "alice";
        const auto target = home / "thesis.txt";
        const auto link = dir.path() / "report.txt";
        std::filesystem::create_directory(home);
        ASSERT_EQ(::chown(home.c_str(), Alice, AliceGroup), 0);
        if (targetExists) {
            writeBytes(target, OldBytes);
            ASSERT_EQ(::chown(target.c_str(), Alice, AliceGroup), 0);
        }
        ASSERT_EQ(::chmod(dir.path().c_str(), 01777), 0);
        std::filesystem::create_symlink(target, link);
        ASSERT_EQ(::lchown(link.c_str(), Bob, BobGroup), 0);

        const std::string problems = textOfChild([&]() -> std::string {
            if (!become(Alice, AliceGroup)) {
                return "cannot become Alice";
            }
            const int plain = ::open(link.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            const int refusal = plain < 0 ? errno : 0;
            if (plain >= 0) {
                ::close(plain);
                ::unlink(target.c_str());
                if (targetExists) {
                    writeBytes(target, OldBytes);
                }
            }
            const Saved saved = save(link, TableBytes);
            std::cout << (refusal != 0 ? "the kernel refuses the link, the save says: "
                                       : "the kernel follows the link")
                      << (refusal != 0 ? saved.error.message() : "") << std::endl;
            if (refusal == 0) {
                return saved.done ? "" : "not saved: " + saved.error.message();
            }
            if (saved.opened || saved.error.value() != refusal) {
                return "not refused as a plain open: " + saved.error.message();
            }
            const bool untouched =
                targetExists ? readBytes(target) == OldBytes : !std::filesystem::exists(target);
            return untouched ? "" : "the link's target changed";
        });
        ::chmod(dir.path().c_str(), 0755);
        EXPECT_EQ(problems, "");
        EXPECT_TRUE(std::filesystem::is_symlink(link));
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
            if (saved.opened || saved.error != std::errc::permission_denied ||
                saved.reason != SaveReason::OpenRefused) {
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

// A device has no folder entry that a new file could take: it is written in place, as a plain
// open writes it.
TEST(ReplacePosix, DeviceIsWrittenInPlace) {
    const Saved saved = save("/dev/null", TableBytes);
    EXPECT_TRUE(saved.done) << saved.error.message();
    EXPECT_EQ(saved.way, SaveWay::InPlace);
    EXPECT_EQ(saved.reason, SaveReason::Device);
}

// Folders made one inside the other through descriptors, so that their path may grow longer
// than any one path the kernel takes; removed again the same way.
class DeepFolders {
public:
    DeepFolders(int top, int depth) : top_(top) {
        folders_.push_back(::dup(top));
        for (int i = 0; i < depth; ++i) {
            if (::mkdirat(folders_.back(), Part.c_str(), 0755) != 0) {
                break;
            }
            folders_.push_back(::openat(folders_.back(), Part.c_str(), O_PATH | O_DIRECTORY));
        }
    }
    DeepFolders(const DeepFolders&) = delete;
    DeepFolders& operator=(const DeepFolders&) = delete;
    ~DeepFolders() {
        for (std::size_t i = folders_.size() - 1; i > 0; --i) {
            for (const char* name : {"table.txt", "link.txt"}) {
                ::unlinkat(folders_[i], name, 0);
            }
            ::close(folders_[i]);
            ::unlinkat(folders_[i - 1], Part.c_str(), AT_REMOVEDIR);
        }
        ::close(folders_[0]);
    }

    // The deepest folder, and the relative path from the top to it.
    [[nodiscard]] int deepest() const { return folders_.back(); }
    [[nodiscard]] std::string path() const {
        std::string path;
        for (std::size_t i = 1; i < folders_.size(); ++i) {
            path += Part + "/";
        }
        return path;
    }

    static inline const std::string Part = std::string(200, 'd');

private:
    int top_;
    std::vector<int> folders_;
};

// A relative link in a deep folder, to a file deeper still: the kernel walks the name and then
// the link's target, each shorter than a path may be, though the two joined are longer. The
// save finds the file as the kernel does, from the link's folder, and replaces it.
TEST(ReplacePosix, RelativeLinkPastThePathLimitIsFollowedAsTheKernelFollowsIt) {
    const TempDir dir;
    const int top = ::open(dir.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(top, 0);
    const DeepFolders near(top, 12);
    const DeepFolders far(near.deepest(), 10);
    ASSERT_GT(near.path().size() + far.path().size(), std::size_t{PATH_MAX});
    const int file = ::openat(far.deepest(), "table.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(file, 0);
    ASSERT_EQ(::write(file, OldBytes.data(), OldBytes.size()),
              static_cast<ssize_t>(OldBytes.size()));
    ::close(file);
    ASSERT_EQ(::symlinkat((far.path() + "table.txt").c_str(), near.deepest(), "link.txt"), 0);

    // The name, relative to the test's folder, as a user in it would give it.
    const std::string name = near.path() + "link.txt";
    const std::string problems = textOfChild([&]() -> std::string {
        if (::fchdir(top) != 0) {
            return "cannot enter the folder";
        }
        const Saved saved = save(name, TableBytes);
        if (!saved.done) {
            return "not saved: " + saved.error.message();
        }
        const int read = ::openat(far.deepest(), "table.txt", O_RDONLY | O_CLOEXEC);
        std::string bytes(TableBytes.size() + 1, '\0');
        const ssize_t got = read >= 0 ? ::read(read, bytes.data(), bytes.size()) : -1;
        ::close(read);
        if (got < 0 || bytes.substr(0, static_cast<std::size_t>(got)) != TableBytes) {
            return "the file does not hold the table";
        }
        return saved.reason == SaveReason::Replaceable ? "" : "not replaced";
    });
    EXPECT_EQ(problems, "");
    ::close(top);
}

} // namespace
} // namespace files::test
