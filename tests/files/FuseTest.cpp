// Saves on the file systems that USB sticks and dual-boot disks bring, through Debian's FUSE
// drivers, none of which makes unnamed files: ext4 through fuse2fs, exFAT through exfat-fuse
// and NTFS through ntfs-3g. Over a file, to a new name, a second save, another program's file
// made under the new name at each call of a save, and a save killed at each call: the name
// holds the old bytes or the new table, and the figure of kills that left a temporary file
// beside it is reported. FAT through fusefat, whose fchmod says ENOSYS, is written in place
// over a file, as a plain open writes it; no more is asked of it there: fusefat (0.1a) spins
// for good on the removal of any file that was renamed and then written, whichever program
// renamed it.
//
// Needs root and /dev/fuse; each file system is an image in the test's temporary folder, mounted
// there and unmounted again (exFAT's through a loop device, which is detached again).
#include "Guardian.h"
#include "Save.h"
#include "SystemCallFaults.h"
#include "TableText.h"
#include "TestFiles.h"
#include "TheirFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace files::test::fuse {
namespace {

using filedemo::test::TableBytes;

constexpr std::string_view OldBytes = "old content\r\n";

// Runs a program, its output put away; its exit status, or -1. `output` gets its first line
// (only of a program that does not leave a daemon behind holding it).
int run(const std::vector<std::string>& command, std::string* output = nullptr) {
    int ends[2] = {-1, -1};
    if (output != nullptr && ::pipe(ends) != 0) {
        return -1;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(output != nullptr ? ends[1] : null, 1);
        ::dup2(null, 2);
        std::vector<char*> arguments;
        arguments.reserve(command.size() + 1);
        for (const std::string& argument : command) {
            arguments.push_back(const_cast<char*>(argument.c_str()));
        }
        arguments.push_back(nullptr);
        ::execvp(arguments[0], arguments.data());
        ::_exit(127);
    }
    if (output != nullptr) {
        ::close(ends[1]);
        std::string text;
        char c = 0;
        while (child > 0 && ::read(ends[0], &c, 1) == 1) {
            text += c;
        }
        ::close(ends[0]);
        *output = text.substr(0, text.find('\n'));
    }
    int status = 0;
    while (child > 0 && ::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return child > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool isFuse(const std::filesystem::path& folder) {
    struct statfs status {};
    constexpr long FuseMagic = 0x65735546;
    return ::statfs(folder.c_str(), &status) == 0 && status.f_type == FuseMagic;
}

// Unmounts the file system at `at`, waiting a moment for a driver that is still busy, and
// detaches the loop device that it was on, if any.
void unmount(const std::filesystem::path& at, const std::string& loop) {
    for (int i = 0; isFuse(at) && i < 100; ++i) {
        if (::umount2(at.c_str(), 0) != 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    if (isFuse(at)) {
        ::umount2(at.c_str(), MNT_DETACH);
    }
    if (!loop.empty()) {
        // Where the driver still holds it, the kernel detaches it when the driver lets go.
        run({"losetup", "-d", loop});
    }
}

// A file system in an image, mounted through its FUSE driver while this lives, and unmounted
// however the test ends (its driver then ends too).
class Mounted {
public:
    Mounted(const std::filesystem::path& dir, const std::string& kind) : at_(dir / "mount") {
        const std::string image = (dir / "image").string();
        std::filesystem::create_directory(at_);
        std::ofstream(image).close();
        std::filesystem::resize_file(image, 32U << 20U);
        const std::string at = at_.string();
        bool made = false;
        if (kind == "ext4") {
            made = run({"mke2fs", "-q", "-F", "-t", "ext4", image}) == 0 &&
                   mount({"fuse2fs", image, at});
        } else if (kind == "fat") {
            made = run({"mkfs.vfat", image}) == 0 && mount({"fusefat", "-o", "rw+", image, at});
        } else if (kind == "exfat") {
            std::string loop;
            made = run({"mkfs.exfat", image}) == 0 &&
                   run({"losetup", "-f", "--show", image}, &loop) == 0 && !loop.empty();
            if (made) {
                guardian_.emplace([at = at_, loop] { unmount(at, loop); });
                made = run({"mount.exfat-fuse", loop, at}) == 0;
            }
        } else if (kind == "ntfs") {
            made = run({"mkntfs", "-q", "-F", "-f", image}) == 0 && mount({"ntfs-3g", image, at});
        }
        // Some drivers return before the kernel shows the mount.
        for (int i = 0; made && !isFuse(at_) && i < 100; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        mounted_ = made && isFuse(at_);
    }

    [[nodiscard]] bool mounted() const { return mounted_; }
    [[nodiscard]] const std::filesystem::path& at() const { return at_; }

private:
    bool mount(const std::vector<std::string>& command) {
        guardian_.emplace([at = at_] { unmount(at, {}); });
        return run(command) == 0;
    }

    std::filesystem::path at_;
    std::optional<Guardian> guardian_;
    bool mounted_ = false;
};

// The names in the folder besides `name`.
std::vector<std::string> beside(const std::filesystem::path& folder, const std::string& name) {
    std::vector<std::string> names = namesIn(folder);
    std::erase(names, name);
    return names;
}

void clear(const std::filesystem::path& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::filesystem::remove(entry.path());
    }
}

// A save killed at each of its calls: the number of kills and of those that left a file beside.
std::pair<int, int> killAtEachCall(const std::filesystem::path& folder, bool oldFile) {
    const auto name = folder / "table.txt";
    const auto set = [&] {
        clear(folder);
        if (oldFile) {
            writeBytes(name, OldBytes);
        }
    };
    set();
    std::size_t calls = 0;
    SaveWay way = SaveWay::Refuse;
    {
        const SystemCallFaults faults;
        way = save(name, TableBytes).way;
        calls = faults.Log().size();
    }
    int kills = 0;
    int left = 0;
    for (std::size_t at = 1; at <= calls; ++at) {
        SCOPED_TRACE("killed at call " + std::to_string(at));
        set();
        const pid_t child = ::fork();
        if (child == 0) {
            const SystemCallFaults faults({.at = at, .kill = true});
            save(name, TableBytes);
            ::_exit(0);
        }
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        EXPECT_TRUE(WIFSIGNALED(status)) << "not killed";
        ++kills;
        const bool exists = std::filesystem::exists(name);
        const std::string bytes = exists ? readBytes(name) : std::string();
        const bool oldOrNew = bytes == TableBytes ||
                              (oldFile ? exists && bytes == OldBytes : !exists) ||
                              (way == SaveWay::InPlace && exists && TableBytes.starts_with(bytes));
        EXPECT_TRUE(oldOrNew) << "the name holds: " << bytes;
        left += beside(folder, "table.txt").empty() ? 0 : 1;
    }
    return {kills, left};
}

// Another program makes the new name before each call of a save: never replaced once the save
// has planned a new name, but, where the file system has neither a rename that refuses to
// replace nor hard links (exFAT), in the one moment between the save's look at the name and its
// rename. The number of calls, and of their files replaced.
std::pair<std::size_t, int> nameMadeAtEachCall(const std::filesystem::path& folder) {
    const auto name = folder / "new.txt";
    clear(folder);
    std::size_t calls = 0;
    {
        const SystemCallFaults faults;
        save(name, TableBytes);
        calls = faults.Log().size();
    }
    int replaced = 0;
    for (std::size_t at = 1; at <= calls; ++at) {
        SCOPED_TRACE("their file made before call " + std::to_string(at));
        clear(folder);
        bool theirs = false;
        Saved saved;
        {
            SystemCallFaults faults;
            faults.BeforeCall(at, [&] { theirs = makeTheirFile(name); });
            saved = save(name, TableBytes);
        }
        if (theirs && saved.reason == SaveReason::NewName && saved.done) {
            ++replaced;
        } else if (theirs && saved.reason == SaveReason::NewName) {
            EXPECT_EQ(readBytes(name), TheirBytes);
        } else {
            EXPECT_TRUE(saved.done) << saved.error.message();
            EXPECT_EQ(readBytes(name), TableBytes);
        }
        EXPECT_EQ(beside(folder, "new.txt"), std::vector<std::string>{});
    }
    EXPECT_LE(replaced, 1);
    return {calls, replaced};
}

const char* describe(SaveWay way) {
    return way == SaveWay::Replace ? "replaced" : way == SaveWay::InPlace ? "in place" : "refused";
}

TEST(Fuse, SavesOnFileSystemsWithoutUnnamedFilesKeepTheRules) {
    if (::geteuid() != 0 || ::access("/dev/fuse", R_OK | W_OK) != 0) {
        GTEST_SKIP() << "needs root and /dev/fuse, to mount FUSE file systems";
    }
    for (const std::string kind : {"ext4", "fat", "exfat", "ntfs"}) {
        SCOPED_TRACE(kind);
        const TempDir dir;
        const Mounted fs(dir.path(), kind);
        ASSERT_TRUE(fs.mounted()) << "cannot mount " << kind << " through its FUSE driver";
        const auto name = fs.at() / "table.txt";

        if (kind == "fat") {
            writeBytes(name, OldBytes);
            const Saved over = save(name, TableBytes);
            EXPECT_TRUE(over.done) << "over a file: " << over.error.message();
            EXPECT_EQ(over.reason, SaveReason::CannotStandIn);
            EXPECT_EQ(readBytes(name), TableBytes);
            EXPECT_EQ(beside(fs.at(), "table.txt"), std::vector<std::string>{});
            std::cout << kind << ": over a file " << describe(over.way) << "\n";
            continue;
        }
        const Saved first = save(name, TableBytes);
        EXPECT_TRUE(first.done) << "a new name: " << first.error.message();
        const Saved second = save(name, TableBytes);
        EXPECT_TRUE(second.done) << "a second save: " << second.error.message();
        clear(fs.at());
        writeBytes(name, OldBytes);
        const Saved over = save(name, TableBytes);
        EXPECT_TRUE(over.done) << "over a file: " << over.error.message();
        EXPECT_EQ(readBytes(name), TableBytes);
        EXPECT_EQ(beside(fs.at(), "table.txt"), std::vector<std::string>{});

        const auto [calls, replaced] = nameMadeAtEachCall(fs.at());
        const auto [overKills, overLeft] = killAtEachCall(fs.at(), true);
        const auto [newKills, newLeft] = killAtEachCall(fs.at(), false);
        std::cout << kind << ": over a file " << describe(over.way) << "; another program's file "
                  << "made at each of " << calls << " calls replaced " << replaced
                  << " times; killed over a file " << overLeft << " of " << overKills
                  << " kills left a file beside it, to a new "
                  << "name " << newLeft << " of " << newKills << "\n";
    }
}

} // namespace
} // namespace files::test::fuse
