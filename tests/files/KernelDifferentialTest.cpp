// A save beside the kernel's own open, and a stranger's link made under a new name during a
// save. The first: under each value of the kernel's protections of shared
// folders (fs.protected_regular, fs.protected_symlinks, fs.protected_fifos), in folders that
// others may write, sticky or not, over what another user left at the name, a save by a user
// and by root is refused exactly where `open(name, O_WRONLY | O_CREAT | O_TRUNC)` by the same
// user is refused, with the same error, and writes wherever that open writes.
//
// Run as root (it makes users' files and sets the three settings for the run, putting the
// machine's values back after each set of them, and however the run ends; as a second line,
// tests/files/with-kernel-settings.sh puts them back after the run). As another user it compares
// with the machine's values only.
#include "ChildProcess.h"
#include "Guardian.h"
#include "Save.h"
#include "SystemCallFaults.h"
#include "TableText.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files::test {
namespace {

using filedemo::test::TableBytes;

constexpr std::string_view OldBytes = "old content\r\n";

// Users known only by their numbers: the one who saves and the one who left something at the
// name, both in a group that shares a folder.
constexpr uid_t Alice = 4101;
constexpr uid_t Bob = 4102;
constexpr gid_t AliceGroup = 4101;
constexpr gid_t BobGroup = 4102;
constexpr gid_t SharedGroup = 4103;

bool become(uid_t user, gid_t group) {
    const gid_t groups[] = {SharedGroup};
    return ::setgroups(1, groups) == 0 && ::setresgid(group, group, group) == 0 &&
           ::setresuid(user, user, user) == 0;
}

// The kernel's three protections, as /proc/sys/fs shows them.
struct Protections {
    int regular = 0;
    int symlinks = 0;
    int fifos = 0;
};

std::filesystem::path settingFile(const char* name) {
    return std::filesystem::path("/proc/sys/fs") / name;
}

int readSetting(const char* name) {
    std::ifstream file(settingFile(name));
    int value = -1;
    file >> value;
    return value;
}

bool writeSetting(const char* name, int value) {
    std::ofstream file(settingFile(name));
    file << value << '\n';
    file.close();
    return !file.fail();
}

Protections machineProtections() {
    return {readSetting("protected_regular"), readSetting("protected_symlinks"),
            readSetting("protected_fifos")};
}

bool setProtections(const Protections& p) {
    return writeSetting("protected_regular", p.regular) &&
           writeSetting("protected_symlinks", p.symlinks) &&
           writeSetting("protected_fifos", p.fifos);
}

// Sets the protections while it lives, and puts the machine's back however the test ends:
// they are global, and other programs run meanwhile.
class ProtectionsSet {
public:
    explicit ProtectionsSet(const Protections& wanted)
        : guardian_([machine = machineProtections()] { setProtections(machine); }) {
        set_ = setProtections(wanted);
    }
    [[nodiscard]] bool set() const { return set_; }

private:
    Guardian guardian_;
    bool set_ = false;
};

// What the other user left at the name.
enum class Left {
    Nothing,
    File0666,
    File0664,
    File0644,
    File0600,
    LinkToFile,
    DanglingLink,
    HardLink,
    Fifo,
    // The saver's own file, as a control.
    SaversOwnFile,
};

const char* describe(Left left) {
    switch (left) {
    case Left::Nothing:
        return "nothing";
    case Left::File0666:
        return "file 0666";
    case Left::File0664:
        return "file 0664";
    case Left::File0644:
        return "file 0644";
    case Left::File0600:
        return "file 0600";
    case Left::LinkToFile:
        return "link to the saver's file";
    case Left::DanglingLink:
        return "link to no file";
    case Left::HardLink:
        return "hard link";
    case Left::Fifo:
        return "named pipe";
    case Left::SaversOwnFile:
        return "saver's own file";
    }
    return "";
}

// The folders of one case: the shared folder with the name, the saver's own folder (where
// the links lead) and the other user's (where the hard link's first name is).
struct Scene {
    std::filesystem::path shared;
    std::filesystem::path saversFolder;
    std::filesystem::path othersFolder;
    std::filesystem::path name;
};

bool makeFolder(const std::filesystem::path& folder, uid_t owner, gid_t group, mode_t mode) {
    return ::mkdir(folder.c_str(), 0700) == 0 && ::chown(folder.c_str(), owner, group) == 0 &&
           ::chmod(folder.c_str(), mode) == 0;
}

bool writeAs(const std::filesystem::path& name, mode_t mode) {
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    const bool written =
        fd >= 0 &&
        ::write(fd, OldBytes.data(), OldBytes.size()) == static_cast<ssize_t>(OldBytes.size()) &&
        ::fchmod(fd, mode) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return written;
}

// Makes the scene afresh under `root`: folders as root, what the other user leaves as that
// user, the saver's files as the saver.
bool makeScene(const std::filesystem::path& root, mode_t sharedMode, Left left, uid_t saver,
               Scene& scene) {
    std::filesystem::remove_all(root);
    scene.shared = root / "shared";
    scene.saversFolder = root / "saver";
    scene.othersFolder = root / "other";
    scene.name = scene.shared / "report.txt";
    const gid_t saverGroup = saver == 0 ? 0 : AliceGroup;
    if (!makeFolder(root, 0, 0, 0755) || !makeFolder(scene.shared, 0, SharedGroup, sharedMode) ||
        !makeFolder(scene.saversFolder, saver, saverGroup, 0755) ||
        !makeFolder(scene.othersFolder, Bob, BobGroup, 0755)) {
        return false;
    }
    const std::filesystem::path saversFile = scene.saversFolder / "thesis.txt";
    const int saverMade = exitStatusOfChild([&] {
        if (saver != 0 && !become(saver, saverGroup)) {
            return 1;
        }
        if (!writeAs(saversFile, 0644)) {
            return 1;
        }
        return left == Left::SaversOwnFile && !writeAs(scene.name, 0644) ? 1 : 0;
    });
    const int otherMade = exitStatusOfChild([&] {
        if (!become(Bob, BobGroup)) {
            return 1;
        }
        ::umask(0);
        const char* name = scene.name.c_str();
        switch (left) {
        case Left::Nothing:
        case Left::SaversOwnFile:
            return 0;
        case Left::File0666:
            return writeAs(name, 0666) ? 0 : 1;
        case Left::File0664:
            return writeAs(name, 0664) ? 0 : 1;
        case Left::File0644:
            return writeAs(name, 0644) ? 0 : 1;
        case Left::File0600:
            return writeAs(name, 0600) ? 0 : 1;
        case Left::LinkToFile:
            return ::symlink(saversFile.c_str(), name) == 0 ? 0 : 1;
        case Left::DanglingLink:
            return ::symlink((scene.saversFolder / "new.txt").c_str(), name) == 0 ? 0 : 1;
        case Left::HardLink: {
            const std::filesystem::path first = scene.othersFolder / "mine.txt";
            return writeAs(first, 0666) && ::link(first.c_str(), name) == 0 ? 0 : 1;
        }
        case Left::Fifo:
            return ::mkfifo(name, 0666) == 0 ? 0 : 1;
        }
        return 1;
    });
    return saverMade == 0 && otherMade == 0;
}

// What the kernel's plain open does, run as the saver: "writes", or the error's name. Without
// blocking: a named pipe with no reader then says ENXIO where a blocking open would wait.
std::string plainOpen(const Scene& scene, uid_t saver) {
    return textOfChild([&]() -> std::string {
        if (saver != 0 && !become(saver, AliceGroup)) {
            return "cannot become the saver";
        }
        const int fd =
            ::open(scene.name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
        if (fd < 0) {
            return std::string("refused: ") + std::strerror(errno);
        }
        const bool written = ::write(fd, TableBytes.data(), TableBytes.size()) ==
                             static_cast<ssize_t>(TableBytes.size());
        ::close(fd);
        return written ? "writes" : "opened, but the write failed";
    });
}

// What the save does, run as the saver, in the same words.
std::string saveOutcome(const Scene& scene, uid_t saver) {
    return textOfChild([&]() -> std::string {
        if (saver != 0 && !become(saver, AliceGroup)) {
            return "cannot become the saver";
        }
        const Saved saved = save(scene.name, TableBytes);
        if (saved.done) {
            return readBytes(scene.name) == TableBytes ? "writes" : "done, but the name differs";
        }
        const bool systemError = saved.error.category() == std::system_category();
        const std::string error =
            systemError ? std::strerror(saved.error.value()) : saved.error.message();
        if (!saved.opened &&
            saved.reason != (systemError ? SaveReason::OpenRefused : SaveReason::NotAFile)) {
            return "refused by another rule: " + error;
        }
        return (saved.opened ? "failed: " : "refused: ") + error;
    });
}

// Whether the save's outcome is the plain open's: the same, or, where the open would wait for
// a reader of a named pipe (shown here as ENXIO), refused as a named pipe.
bool agree(const std::string& plain, const std::string& saved) {
    return plain == saved || (plain == std::string("refused: ") + std::strerror(ENXIO) &&
                              saved == "refused: Is a named pipe");
}

TEST(KernelDifferential, SaveIsRefusedExactlyWhereAPlainOpenIsAndWritesWhereItWrites) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to make other users' files";
    }
    const std::vector<Protections> settings = {{0, 0, 0}, {1, 1, 1}, {2, 1, 2}};
    const mode_t folders[] = {0777, 01777, 01775, 01770};
    const Left lefts[] = {Left::Nothing,  Left::File0666,     Left::File0664,     Left::File0644,
                          Left::File0600, Left::LinkToFile,   Left::DanglingLink, Left::HardLink,
                          Left::Fifo,     Left::SaversOwnFile};
    const uid_t savers[] = {Alice, 0};
    const TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const std::filesystem::path root = dir.path() / "cases";

    struct Case {
        mode_t folder;
        Left left;
        uid_t saver;
        // The same state twice: for the plain open and for the save.
        Scene forOpen;
        Scene forSave;
    };
    int cases = 0;
    int differ = 0;
    std::string table;
    std::chrono::steady_clock::duration changed{};
    for (const Protections& p : settings) {
        // Every case's scene is made first, so that the settings are changed only while the
        // opens and saves run.
        std::vector<Case> all;
        ASSERT_TRUE(makeFolder(root, 0, 0, 0755));
        for (const mode_t folder : folders) {
            for (const Left left : lefts) {
                for (const uid_t saver : savers) {
                    Case c{folder, left, saver, {}, {}};
                    const std::string number = std::to_string(all.size());
                    ASSERT_TRUE(
                        makeScene(root / ("open" + number), folder, left, saver, c.forOpen));
                    ASSERT_TRUE(
                        makeScene(root / ("save" + number), folder, left, saver, c.forSave));
                    all.push_back(c);
                }
            }
        }
        std::vector<std::pair<std::string, std::string>> outcomes;
        {
            const auto start = std::chrono::steady_clock::now();
            const ProtectionsSet set(p);
            ASSERT_TRUE(set.set()) << "cannot set the kernel's protections";
            for (const Case& c : all) {
                outcomes.emplace_back(plainOpen(c.forOpen, c.saver),
                                      saveOutcome(c.forSave, c.saver));
            }
            changed += std::chrono::steady_clock::now() - start;
        }
        for (std::size_t i = 0; i < all.size(); ++i) {
            const Case& c = all[i];
            const auto& [plain, saved] = outcomes[i];
            ++cases;
            const bool same = agree(plain, saved);
            differ += same ? 0 : 1;
            std::array<char, 128> row{};
            std::snprintf(row.data(), row.size(),
                          "%s regular=%d symlinks=%d fifos=%d, folder %04o, %s, %s: ",
                          same ? " " : "!", p.regular, p.symlinks, p.fifos, c.folder,
                          describe(c.left), c.saver == 0 ? "root" : "user");
            table.append(row.data()).append("open ").append(plain).append("; save ");
            table.append(saved).append("\n");
        }
        std::filesystem::remove_all(root);
    }
    std::cout << table << cases << " cases, " << differ
              << " where the save differs from the plain open; the settings were changed for "
              << std::chrono::duration_cast<std::chrono::milliseconds>(changed).count() << " ms\n";
    EXPECT_EQ(differ, 0) << "cases marked ! above";
}

// Another user makes a link at the name, into the saver's own folder, before each call of a save
// to a new name in a sticky folder that everybody may write (as /tmp is), with Debian's
// settings: the kernel refuses to follow a stranger's link there (fs.protected_symlinks), and
// so does the save, wherever the link comes: it never makes the file the link leads to.
TEST(KernelDifferential, AStrangersLinkMadeDuringASaveIsNeverFollowed) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to make other users' files";
    }
    const TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    Scene scene;
    ASSERT_TRUE(makeScene(dir.path() / "case", 01777, Left::Nothing, Alice, scene));
    const std::filesystem::path lure = scene.saversFolder / "new.txt";
    // The save as the user, who may become root again only to make the other user's link.
    const auto saveAs = [&](std::size_t linkAt) {
        return textOfChild([&]() -> std::string {
            const gid_t groups[] = {SharedGroup};
            if (::setgroups(1, groups) != 0 || ::setresgid(AliceGroup, AliceGroup, 0) != 0 ||
                ::setresuid(Alice, Alice, 0) != 0) {
                return "cannot become the saver";
            }
            SystemCallFaults faults;
            faults.BeforeCall(linkAt, [&] {
                if (::seteuid(0) == 0) {
                    ::symlink(lure.c_str(), scene.name.c_str());
                    ::lchown(scene.name.c_str(), Bob, BobGroup);
                    static_cast<void>(::seteuid(Alice));
                }
            });
            const Saved saved = save(scene.name, TableBytes);
            return std::string(saved.done ? "done" : "refused") + " " +
                   std::to_string(faults.Log().size());
        });
    };
    const ProtectionsSet set({2, 1, 1});
    ASSERT_TRUE(set.set()) << "cannot set the kernel's protections";
    const std::string alone = saveAs(0);
    ASSERT_EQ(alone.rfind("done ", 0), 0U) << alone;
    const std::size_t calls = std::stoul(alone.substr(5));
    int followed = 0;
    for (std::size_t at = 1; at <= calls; ++at) {
        std::filesystem::remove(scene.name);
        std::filesystem::remove(lure);
        const std::string outcome = saveAs(at);
        followed += std::filesystem::exists(lure) ? 1 : 0;
        EXPECT_FALSE(std::filesystem::exists(lure))
            << "link made before call " << at << ": " << outcome;
    }
    std::cout << "a stranger's link made before each of " << calls << " calls: followed "
              << followed << " times\n";
}

} // namespace
} // namespace files::test
