// Where reading a file ends: at the size it had when it was opened, at a bound for a file that
// says it has no size, at "no data" on a terminal, and at a read error, which says why.
#include "InjectedFaults.h"
#include "TestFiles.h"
#include "files/FileReader.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#ifndef _WIN32
#include "ChildProcess.h"

#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#endif

namespace files::test {
namespace {

class ReadEnd : public ::testing::Test {
protected:
    TempDir dir_;
    std::filesystem::path name_ = dir_.path() / "table.txt";
};

// Everything that readSome gives until it gives nothing.
std::string readToEnd(FileReader& file) {
    std::string text;
    std::array<char, 4096> chunk{};
    for (std::size_t got = 0; (got = file.readSome(chunk.data(), chunk.size())) > 0;) {
        text.append(chunk.data(), got);
    }
    return text;
}

void appendBytes(const std::filesystem::path& name, const std::string& bytes) {
    std::ofstream file(name, std::ios::binary | std::ios::app);
    file << bytes;
}

// What another program appends after the open is not read: a file that keeps growing would
// otherwise never end. One that said it had no size at all is read up to a bound.
TEST_F(ReadEnd, FileIsReadUpToTheSizeItHadWhenOpened) {
    struct Case {
        const char* what;
        std::string atOpen;
        std::string expected;
    };
    const std::string growth(8192, '\n');
    const Case cases[] = {
        {"a file with bytes", "1 1 1\r\n2 4", "1 1 1\r\n2 4"},
        {"an empty file that grows", "", std::string(FileReader::ZeroSizeReadLimit, '\n')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(name_, c.atOpen);
        FileReader file;
        ASSERT_TRUE(file.open(name_));
        // Another program appends before every read.
        auto faults = InjectedFaults::Reads({});
        faults.BeforeEachRead([&] { appendBytes(name_, growth); });
        const std::string text = readToEnd(file);
        EXPECT_EQ(text.size(), c.expected.size());
        EXPECT_EQ(text, c.expected);
        EXPECT_FALSE(file.error());
    }
}

#ifndef _WIN32

// The files of /proc say they have no size, but have something to give.
TEST_F(ReadEnd, FileOfTheSystemWithoutSizeIsReadToItsEnd) {
    const std::filesystem::path name = "/proc/sys/kernel/pid_max";
    std::ifstream expected(name);
    std::string number;
    expected >> number;
    ASSERT_FALSE(number.empty());

    FileReader file;
    ASSERT_TRUE(file.open(name));
    EXPECT_EQ(readToEnd(file), number + "\n");
    EXPECT_FALSE(file.error());
}

// A file of the system that refuses to be read (the speed of the loopback network device)
// gives a real read error.
TEST_F(ReadEnd, RealReadErrorIsReported) {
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
    FileReader file;
    ASSERT_TRUE(file.open(unreadable));
    EXPECT_EQ(readToEnd(file), "");
    EXPECT_EQ(file.error(), std::errc::invalid_argument);
}

// A terminal with nothing typed ends the input at once instead of waiting for a line that may
// never come. The alarm ends a child that waits.
TEST_F(ReadEnd, TerminalWithNothingToGiveEndsTheInput) {
    for (const bool newTerminal : {true, false}) {
        SCOPED_TRACE(newTerminal ? "/dev/ptmx" : "a terminal's other end");
        const std::string problem = textOfChild([&]() -> std::string {
            ::alarm(10);
            // /dev/ptmx makes a new terminal; a terminal's other end is a name that exists.
            std::filesystem::path name = "/dev/ptmx";
            if (!newTerminal) {
                const int controller = ::posix_openpt(O_RDWR | O_NOCTTY);
                std::array<char, 64> terminal{};
                if (controller < 0 || ::grantpt(controller) != 0 || ::unlockpt(controller) != 0 ||
                    ::ptsname_r(controller, terminal.data(), terminal.size()) != 0) {
                    return "no terminal";
                }
                name = terminal.data();
            }
            FileReader file;
            if (!file.open(name)) {
                return "not opened: " + file.error().message();
            }
            const std::string text = readToEnd(file);
            if (!text.empty()) {
                return "read: " + text;
            }
            return file.error() ? "error: " + file.error().message() : "";
        });
        EXPECT_EQ(problem, "");
    }
}

#endif // _WIN32

} // namespace
} // namespace files::test
