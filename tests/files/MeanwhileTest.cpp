// Another program acts while a save is under way, between any two of its system calls: it
// makes a file under the new name, swaps the link that the name is, or takes a lease on the
// file. The save obeys the sweep's rules, never gives a new name over a file made meanwhile,
// writes only a file that the name led to, and waits for a lease holder as a plain open does.
#include "LeaseHolder.h"
#include "Save.h"
#include "SystemCallFaults.h"
#include "TableText.h"
#include "TestFiles.h"
#include "TheirFile.h"
#include "files/FileReader.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <unistd.h>

namespace files::test::meanwhile {
namespace {

using filedemo::test::TableBytes;

constexpr std::string_view OldBytes = "old content\r\n";
// How the file system where the new name is made behaves.
struct FileSystem {
    const char* what;
    bool unnamedFiles;
    // renameat2 knows RENAME_NOREPLACE.
    bool noReplace;
    // linkat makes second names.
    bool hardLinks;
};

// Plays a file system that lacks some of that, on top of the calls in use (which a
// SystemCallFaults object puts back).
void play(const FileSystem& fs) {
    if (!fs.unnamedFiles) {
        refuseNewFiles(EOPNOTSUPP, 0);
    }
    if (!fs.noReplace) {
        lackNoReplaceRename(fs.hardLinks);
    }
}

const FileSystem FileSystems[] = {
    {"a file system that makes unnamed files", true, true, true},
    {"no unnamed files", false, true, true},
    {"no unnamed files, no rename that refuses to replace", false, false, true},
    {"no unnamed files, no such rename, no hard links", false, false, false},
};

// The calls of a save with no other program about.
std::size_t callsOfASave(const std::function<void()>& set, const std::filesystem::path& name,
                         const std::function<void()>& playIt) {
    set();
    const SystemCallFaults faults;
    playIt();
    save(name, TableBytes);
    return faults.Log().size();
}

TEST(Meanwhile, ANameMadeMeanwhileIsNeverReplaced) {
    for (const FileSystem& fs : FileSystems) {
        SCOPED_TRACE(fs.what);
        const TempDir dir;
        const auto name = dir.path() / "new.txt";
        const auto clear = [&] {
            for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
                std::filesystem::remove(entry.path());
            }
        };
        const std::size_t calls = callsOfASave(clear, name, [&] { play(fs); });
        int replaced = 0;
        for (std::size_t at = 1; at <= calls; ++at) {
            SCOPED_TRACE("another program makes the name before call " + std::to_string(at));
            clear();
            bool theirs = false;
            Saved saved;
            {
                SystemCallFaults faults;
                play(fs);
                faults.BeforeCall(at, [&] { theirs = makeTheirFile(name); });
                saved = save(name, TableBytes);
            }
            const std::string bytes = readBytes(name);
            std::vector<std::string> beside = namesIn(dir.path());
            std::erase(beside, "new.txt");
            EXPECT_EQ(beside, std::vector<std::string>{}) << "left beside";
            if (!theirs) {
                // The name was the save's already.
                EXPECT_TRUE(saved.done) << saved.error.message();
                EXPECT_EQ(bytes, TableBytes);
            } else if (saved.reason != SaveReason::NewName) {
                // Made before the save looked: it is replaced, as a plain open would write it.
                EXPECT_TRUE(saved.done) << saved.error.message();
                EXPECT_EQ(bytes, TableBytes);
            } else if (saved.done) {
                // Only where the file system offers nothing that refuses to replace a name.
                ++replaced;
                EXPECT_TRUE(!fs.noReplace && !fs.hardLinks) << "their file was replaced";
            } else {
                EXPECT_EQ(saved.error, std::errc::file_exists) << saved.error.message();
                EXPECT_EQ(saved.left, SaveLeft::Unchanged);
                EXPECT_EQ(bytes, TheirBytes) << "their file changed";
            }
        }
        std::cout << fs.what << ": " << calls << " calls; another program's new file replaced "
                  << replaced << " times\n";
        // There, one moment is left: between the look at the name and the rename.
        EXPECT_LE(replaced, fs.noReplace || fs.hardLinks ? 0 : 1);
    }
}

// The name is a link to one of two files of the user's, and another program points it at the
// other at any moment of the save: the table goes into the file that the save opened, or into
// the one the link then leads to, never anywhere else; the link stays a link.
TEST(Meanwhile, ALinkSwappedMeanwhileWritesOneOfItsFiles) {
    const TempDir dir;
    const auto link = dir.path() / "link.txt";
    const auto first = dir.path() / "first.txt";
    const auto second = dir.path() / "second.txt";
    const auto set = [&] {
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            std::filesystem::remove(entry.path());
        }
        writeBytes(first, OldBytes);
        writeBytes(second, OldBytes);
        std::filesystem::create_symlink("first.txt", link);
    };
    const std::size_t calls = callsOfASave(set, link, [] {});
    std::map<SaveReason, int> reasons;
    for (std::size_t at = 1; at <= calls; ++at) {
        SCOPED_TRACE("the link is swapped before call " + std::to_string(at));
        set();
        Saved saved;
        {
            SystemCallFaults faults;
            faults.BeforeCall(at, [&] {
                const auto swapped = dir.path() / "swapped";
                std::filesystem::create_symlink("second.txt", swapped);
                std::filesystem::rename(swapped, link);
            });
            saved = save(link, TableBytes);
        }
        ++reasons[saved.reason];
        EXPECT_TRUE(saved.done) << saved.error.message();
        const std::string a = readBytes(first);
        const std::string b = readBytes(second);
        EXPECT_TRUE((a == TableBytes && b == OldBytes) || (a == OldBytes && b == TableBytes))
            << "first: " << a << ", second: " << b;
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_EQ(namesIn(dir.path()),
                  (std::vector<std::string>{"first.txt", "link.txt", "second.txt"}));
    }
    // Swapped between the open and the look for the file's folder, the link leads to another
    // file than the one opened: that one, which the plain open would write, is written in place.
    EXPECT_GT(reasons[SaveReason::MovedMeanwhile], 0);
    EXPECT_GT(reasons[SaveReason::Replaceable], 0);
}

// Another program takes a read lease on the file at any moment of a save and lets go a moment
// after the kernel asks it to: the save waits for it and succeeds.
TEST(Meanwhile, ALeaseTakenMeanwhileIsWaitedFor) {
    const TempDir dir;
    const auto name = dir.path() / "table.txt";
    const auto set = [&] {
        std::filesystem::remove(name);
        writeBytes(name, OldBytes);
    };
    const std::size_t calls = callsOfASave(set, name, [] {});
    int waited = 0;
    for (std::size_t at = 1; at <= calls; ++at) {
        SCOPED_TRACE("a lease is taken before call " + std::to_string(at));
        set();
        std::optional<LeaseHolder> holder;
        Saved saved;
        {
            SystemCallFaults faults;
            faults.BeforeCall(at,
                              [&] { holder.emplace(name, false, std::chrono::milliseconds(50)); });
            saved = save(name, TableBytes);
        }
        EXPECT_TRUE(saved.done) << saved.error.message();
        EXPECT_EQ(readBytes(name), TableBytes);
        waited += holder && holder->broken() ? 1 : 0;
    }
    // Before the save opens the file, the lease is taken and broken by that open.
    EXPECT_GT(waited, 0);
}

// A lease holder that lets go after a moment: a save (a writer breaks a read lease) and an
// open (a reader breaks a write lease) wait for it, and succeed.
TEST(Meanwhile, SaveAndOpenWaitForALeaseHolder) {
    const TempDir dir;
    const auto name = dir.path() / "table.txt";
    writeBytes(name, OldBytes);
    {
        LeaseHolder holder(name, false, std::chrono::milliseconds(300));
        ASSERT_TRUE(holder.held());
        const Saved saved = save(name, TableBytes);
        EXPECT_TRUE(saved.done) << saved.error.message();
        EXPECT_TRUE(holder.broken());
    }
    EXPECT_EQ(readBytes(name), TableBytes);
    LeaseHolder holder(name, true, std::chrono::milliseconds(300));
    ASSERT_TRUE(holder.held());
    FileReader file;
    ASSERT_TRUE(file.open(name)) << file.error().message();
    std::array<char, 1024> bytes{};
    const std::size_t got = file.readSome(bytes.data(), bytes.size());
    EXPECT_EQ(std::string_view(bytes.data(), got), TableBytes);
    EXPECT_TRUE(holder.broken());
}

} // namespace
} // namespace files::test::meanwhile
