// Errors that need a changed process (another user, a file size limit): each command runs in
// a forked child, which sends the error boxes it saw back through a pipe.
#include "ErrorMessage.h"
#include "ProgramFixture.h"
#include "TableText.h"
#include "files/ChildProcess.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <filesystem>
#include <grp.h>
#include <ostream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace filedemo::test {
namespace {

constexpr uid_t Nobody = 65534;

// Exit codes of a child; the messages it saw come back separately.
enum ChildResult {
    Ran = 0,
    CannotSetUp,
    StateChanged,
};

struct ChildReport {
    int status;
    std::vector<std::string> messages;
};

// Runs body in a forked child and returns its exit status and the error boxes it showed, one
// message per line. The body must not use gtest assertions.
template <typename Body> ChildReport RunInChild(Body body) {
    std::array<int, 2> pipeEnds{};
    if (::pipe(pipeEnds.data()) != 0) {
        return {-1, {}};
    }
    const int status = files::test::exitStatusOfChild([&] {
        ::close(pipeEnds[0]);
        const int result = body();
        std::string text;
        for (const std::string& message : ErrorMessages()) {
            text += message + '\n';
        }
        // Far less than a pipe holds, so the write completes before anyone reads.
        const bool sent =
            ::write(pipeEnds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
        return sent ? result : static_cast<int>(CannotSetUp);
    });
    ::close(pipeEnds[1]);
    ChildReport report{status, {}};
    std::string text;
    std::array<char, 4096> chunk{};
    for (ssize_t got = 0; (got = ::read(pipeEnds[0], chunk.data(), chunk.size())) > 0;) {
        text.append(chunk.data(), static_cast<std::size_t>(got));
    }
    ::close(pipeEnds[0]);
    for (std::size_t end = 0; (end = text.find('\n')) != std::string::npos;) {
        report.messages.push_back(text.substr(0, end));
        text.erase(0, end + 1);
    }
    return report;
}

// Root opens files whatever their mode says, so the child acts as 'nobody' and the file
// belongs to 'nobody'; another user runs the child as itself.
bool PrepareForNobody(const std::filesystem::path& dir, const std::filesystem::path& file,
                      mode_t mode) {
    if (::geteuid() == 0) {
        return ::chmod(dir.c_str(), 0755) == 0 && ::chown(file.c_str(), Nobody, Nobody) == 0 &&
               ::chmod(file.c_str(), mode) == 0;
    }
    return ::chmod(file.c_str(), mode) == 0;
}

bool BecomeNobody() {
    if (::geteuid() != 0) {
        return true;
    }
    return ::setgroups(0, nullptr) == 0 && ::setgid(Nobody) == 0 && ::setuid(Nobody) == 0;
}

using CommandErrorsPosix = ProgramTest;

struct PermissionCase {
    const char* name;
    Command command;
    mode_t mode; // of the file, which holds a table
};

void PrintTo(const PermissionCase& c, std::ostream* out) {
    *out << c.name;
}

class RefusedByPermissions : public ProgramTest,
                             public ::testing::WithParamInterface<PermissionCase> {};

// The file stays as it was, and so do the memo and the values Open read last.
TEST_P(RefusedByPermissions, ShowsPermissionDeniedAndChangesNothing) {
    const PermissionCase& c = GetParam();
    const auto name = dir_.path() / "table.txt";
    WriteBytes(name, TableBytes);
    ASSERT_TRUE(PrepareForNobody(dir_.path(), name, c.mode));
    if (::geteuid() != 0 && ::access(name.c_str(), c.command == Command::Save ? W_OK : R_OK) == 0) {
        GTEST_SKIP() << "the file's mode does not refuse this user";
    }
    components::null::Type(*Form1->Memo1, "my note");
    SetLastRead({7, 8, 9});

    // The child reports through its exit status whether memo and values stayed as they were.
    const ChildReport report = RunInChild([&] {
        if (!BecomeNobody()) {
            return static_cast<int>(CannotSetUp);
        }
        Run(c.command, name);
        const bool unchanged =
            MemoLines() == std::vector<std::string>{"my note"} && LastRead() == ReadValues{7, 8, 9};
        return static_cast<int>(unchanged ? Ran : StateChanged);
    });

    EXPECT_EQ(report.status, Ran);
    EXPECT_EQ(report.messages,
              std::vector<std::string>{"Could not " +
                                       std::string(c.command == Command::Save ? "save" : "open") +
                                       " \"" + name.string() + "\": Permission denied."});
    ASSERT_EQ(::chmod(name.c_str(), 0644), 0);
    EXPECT_EQ(ReadBytes(name), TableBytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedByPermissions,
    ::testing::Values(PermissionCase{"SaveOntoReadOnlyFile", Command::Save, 0444},
                      PermissionCase{"OpenUnreadableFile", Command::Open, 0000}),
    CaseName());

// A file that no new file can replace (here one with a second name) is written in place: a
// save that fails part-way (past the file size limit, once SIGXFSZ is ignored) has changed it,
// and the box says so after the system's reason. Of the tests of the file size limit, the one
// of these words in the box: the file layer's own tests see what is left in the file.
TEST_F(CommandErrorsPosix, SaveThatFailsPartWayInPlaceSaysTheFileHoldsPartOfTheTable) {
    const auto limited = dir_.path() / "limited.txt";
    WriteBytes(limited, "old content\r\n");
    std::filesystem::create_hard_link(limited, dir_.path() / "second.txt");
    constexpr rlim_t Limit = 100; // inside row 11

    const ChildReport report = RunInChild([&] {
        const rlimit small{Limit, Limit};
        if (std::signal(SIGXFSZ, SIG_IGN) == SIG_ERR || ::setrlimit(RLIMIT_FSIZE, &small) != 0) {
            return static_cast<int>(CannotSetUp);
        }
        SaveTo(limited);
        return static_cast<int>(Ran);
    });

    EXPECT_EQ(report.status, Ran);
    EXPECT_EQ(report.messages,
              std::vector<std::string>{CommandError(Command::Save, limited, "File too large") +
                                       " The file now holds only part of the table."});
    EXPECT_EQ(ReadBytes(limited), TableBytes.substr(0, Limit));
}

// Files that the system cannot read give their reason in the error box, as a file that cannot
// be opened does; files that never end, or never give anything, end the reading instead of
// freezing the window. The alarm ends a child that waits.
TEST_F(CommandErrorsPosix, OpenOfFilesThatCannotBeReadEndsWithoutWaiting) {
    struct Case {
        const char* name;
        const char* reason; // of the error box; null: none, and 17 lines of the old values
    };
    const Case cases[] = {
        {"/sys/class/net/lo/speed", "Invalid argument"},
        {"/dev/ptmx", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!std::filesystem::exists(c.name)) {
            continue;
        }
        const ChildReport report = RunInChild([&] {
            ::alarm(10);
            components::null::Type(*Form1->Memo1, "my note");
            SetLastRead({7, 8, 9});
            OpenFrom(c.name);
            std::vector<std::string> expected{"my note"};
            if (c.reason == nullptr) {
                expected.insert(expected.end(), RowsPerTable, Sentence(7, 8, 9));
            }
            return static_cast<int>(MemoLines() == expected ? Ran : StateChanged);
        });
        EXPECT_EQ(report.status, Ran);
        EXPECT_EQ(report.messages,
                  c.reason == nullptr
                      ? std::vector<std::string>{}
                      : std::vector<std::string>{CommandError(Command::Open, c.name, c.reason)});
    }
}

// A named pipe chosen in either dialog is refused at once with its own reason: the window
// never waits for a peer that may not come. The alarm ends a child that waits.
TEST_F(CommandErrorsPosix, NamedPipeIsRefusedWithoutWaiting) {
    const auto pipe = dir_.path() / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const Command command : {Command::Save, Command::Open}) {
        const ChildReport report = RunInChild([&] {
            ::alarm(10);
            Run(command, pipe);
            return static_cast<int>(MemoLines().empty() ? Ran : StateChanged);
        });
        EXPECT_EQ(report.status, Ran);
        EXPECT_EQ(report.messages,
                  std::vector<std::string>{CommandError(command, pipe, "Is a named pipe")});
    }
}

} // namespace
} // namespace filedemo::test
