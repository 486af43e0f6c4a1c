// Where reading ends: at the size a file had when it was opened, at "no data" on a terminal,
// and at a read error, which is no end of the text but a bad stream.
#include "InjectedFaults.h"
#include "TableText.h"
#include "TestFiles.h"
#include "numbertable/NumberTable.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#ifndef _WIN32
#include "ChildProcess.h"

#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace numbertable::test {
namespace {

using filedemo::test::TableBytes;

class ReadEnd : public ::testing::Test {
protected:
    TempDir dir_;
    std::filesystem::path name_ = dir_.path() / "table.txt";
};

// What readNumber gave, number by number, until its first failure.
struct Reads {
    std::vector<std::int32_t> values;
    bool bad = false;
    std::int32_t failedTarget = 0; // the target of the failed read, after it
};

Reads readAll(InputFile& in, std::size_t most) {
    Reads reads;
    while (reads.values.size() < most) {
        std::int32_t value = Sentinel;
        readNumber(in, value);
        if (in.fail()) {
            reads.bad = in.bad();
            reads.failedTarget = value;
            break;
        }
        reads.values.push_back(value);
    }
    return reads;
}

void appendBytes(const std::filesystem::path& name, const std::string& bytes) {
    std::ofstream file(name, std::ios::binary | std::ios::app);
    file << bytes;
}

// What another program appends after the open is not read: a file that keeps growing would
// otherwise never end.
TEST_F(ReadEnd, FileIsReadUpToTheSizeItHadWhenOpened) {
    writeBytes(name_, "1 1 1\r\n2 4");
    InputFile in(name_);
    ASSERT_TRUE(in.is_open());
    appendBytes(name_, " 8\r\n3 9 27\r\n" + std::string(10000, '\n') + "4 16 64\r\n");

    const Reads reads = readAll(in, 51);
    EXPECT_EQ(reads.values, (std::vector<std::int32_t>{1, 1, 1, 2, 4}));
    EXPECT_FALSE(reads.bad);
    EXPECT_TRUE(in.eof());
    EXPECT_EQ(reads.failedTarget, Sentinel);
}

// A read error part-way is no end of the file: the stream goes bad and says why, and the
// numbers read before it stay read.
TEST_F(ReadEnd, ReadErrorPartWayTurnsTheStreamBad) {
    writeBytes(name_, TableBytes);
    const std::error_code ioError(EIO, std::system_category());
    constexpr std::size_t RowsOneToFive = 41;
    const auto faults = InjectedFaults::Reads({RowsOneToFive, ioError});
    InputFile in(name_);
    ASSERT_TRUE(in.is_open());

    const Reads reads = readAll(in, 51);
    EXPECT_EQ(reads.values,
              (std::vector<std::int32_t>{1, 1, 1, 2, 4, 8, 3, 9, 27, 4, 16, 64, 5, 25, 125}));
    EXPECT_TRUE(reads.bad);
    EXPECT_EQ(reads.failedTarget, Sentinel);
    EXPECT_EQ(in.error(), ioError);
    EXPECT_EQ(faults.FaultsMet(), 1U) << "read on after the error";

    // Later reads do nothing.
    std::int32_t target = Sentinel;
    readNumber(in, target);
    EXPECT_EQ(target, Sentinel);
}

#ifndef _WIN32

// A file of the system that refuses to be read (the speed of the loopback network device)
// gives a real read error.
TEST_F(ReadEnd, RealReadErrorTurnsTheStreamBad) {
    const std::filesystem::path unreadable = "/sys/class/net/lo/speed";
    char byte = 0;
    const int probe = ::open(unreadable.c_str(), O_RDONLY);
    const bool fails = probe >= 0 && ::read(probe, &byte, 1) < 0 && errno == EINVAL;
    if (probe >= 0) {
        ::close(probe);
    }
    if (!fails) {
        GTEST_SKIP() << unreadable << " does not fail to read here";
    }
    InputFile in(unreadable);
    ASSERT_TRUE(in.is_open());
    const Reads reads = readAll(in, 51);
    EXPECT_TRUE(reads.values.empty());
    EXPECT_TRUE(reads.bad);
    EXPECT_EQ(reads.failedTarget, Sentinel);
    EXPECT_EQ(in.error(), std::errc::invalid_argument);
}

// Exit codes of the read from a terminal; 0 means every expectation held.
enum TerminalResult {
    EndedAtNoData = 0,
    NoTerminal,
    TerminalNotOpened,
    ReadSomething,
    WentBad,
};

// A terminal with nothing typed ends the input at once instead of waiting for a line that may
// never come. The alarm ends a child that waits.
TEST_F(ReadEnd, TerminalWithNothingToGiveEndsTheInput) {
    for (const bool newTerminal : {true, false}) {
        SCOPED_TRACE(newTerminal ? "/dev/ptmx" : "a terminal's other end");
        const int result = exitStatusOfChild([&] {
            ::alarm(10);
            // /dev/ptmx makes a new terminal; a terminal's other end is a name that exists.
            std::filesystem::path name = "/dev/ptmx";
            if (!newTerminal) {
                const int controller = ::posix_openpt(O_RDWR | O_NOCTTY);
                std::array<char, 64> terminal{};
                if (controller < 0 || ::grantpt(controller) != 0 || ::unlockpt(controller) != 0 ||
                    ::ptsname_r(controller, terminal.data(), terminal.size()) != 0) {
                    return static_cast<int>(NoTerminal);
                }
                name = terminal.data();
            }
            InputFile in(name);
            if (!in.is_open()) {
                return static_cast<int>(TerminalNotOpened);
            }
            const Reads reads = readAll(in, 51);
            if (!reads.values.empty()) {
                return static_cast<int>(ReadSomething);
            }
            return static_cast<int>(reads.bad ? WentBad : EndedAtNoData);
        });
        EXPECT_EQ(result, EndedAtNoData);
    }
}

#endif // _WIN32

} // namespace
} // namespace numbertable::test
