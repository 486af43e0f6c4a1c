// What the files do when the system refuses: missing files, read-only files, a full file limit.
#include "TestFiles.h"
#include "numbertable/NumberTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include "ChildProcess.h"

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace numbertable::test {
namespace {

class FileErrors : public ::testing::Test {
protected:
    TempDir dir_;
};

TEST_F(FileErrors, MissingFileForReadingStartsFailed) {
    InputFile in(dir_.path() / "missing.txt");
    EXPECT_FALSE(in.is_open());
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(in.error(), std::errc::no_such_file_or_directory);

    std::int32_t target = Sentinel;
    readNumber(in, target);
    EXPECT_EQ(target, Sentinel);
    in.close();
    EXPECT_TRUE(in.fail());
}

TEST_F(FileErrors, MissingDirectoryForWritingStartsFailed) {
    OutputFile out(dir_.path() / "no-such-dir" / "table.txt");
    EXPECT_FALSE(out.is_open());
    EXPECT_TRUE(out.fail());
    EXPECT_EQ(out.error(), std::errc::no_such_file_or_directory);
    writeRow(out, 1);
    out.close();
    EXPECT_TRUE(out.fail());
}

// The cases below change the process (user, file size limit) in a forked child: POSIX only.
#ifndef _WIN32
constexpr uid_t Nobody = 65534;

// Exit codes of the overwrite attempt; 0 means every expectation held.
enum ReadOnlyResult {
    Refused = 0,
    CannotDropPrivileges,
    CannotReachFile,
    OpenedAnyway,
    NotFailed,
    WrongError,
    CloseSucceeded,
};

int tryToOverwrite(const std::filesystem::path& name) {
    // Reading works, so the path is reachable and only the missing write bit can refuse.
    const int probe = ::open(name.c_str(), O_RDONLY);
    if (probe < 0) {
        return CannotReachFile;
    }
    ::close(probe);

    OutputFile out(name);
    if (out.is_open()) {
        return OpenedAnyway;
    }
    if (!out.fail()) {
        return NotFailed;
    }
    if (out.error() != std::errc::permission_denied) {
        return WrongError;
    }
    for (std::int32_t n = 1; n <= RowCount; ++n) {
        writeRow(out, n);
    }
    out.close();
    return out.fail() ? Refused : CloseSucceeded;
}

TEST_F(FileErrors, ReadOnlyFileIsRefusedAndStaysUnchanged) {
    const auto name = dir_.path() / "readonly.txt";
    const std::string oldContent = "old content\n";
    writeBytes(name, oldContent);
    ASSERT_EQ(::chmod(name.c_str(), 0444), 0);

    int result = 0;
    if (::geteuid() == 0) {
        // Root writes through mode bits, so the attempt runs as 'nobody' in a child.
        ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
        ASSERT_EQ(::chown(name.c_str(), Nobody, Nobody), 0);
        result = exitStatusOfChild([&] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0) {
                return static_cast<int>(CannotDropPrivileges);
            }
            return tryToOverwrite(name);
        });
    } else if (::access(name.c_str(), W_OK) == 0) {
        GTEST_SKIP() << "the file stays writable for this user despite mode 0444";
    } else {
        result = tryToOverwrite(name);
    }
    EXPECT_EQ(result, Refused);
    EXPECT_EQ(readBytes(name), oldContent);
}

// Exit codes of the write past the file size limit; 0 means every expectation held.
enum SizeLimitResult {
    StoppedAtLimit = 0,
    CannotSetLimit,
    NotOpened,
    FailedTooEarly,
    NotBad,
    CloseReportedSuccess,
    NotFileTooLarge,
};

// The new contents stop at the limit; the named file stays as it was, or stays absent, and
// nothing is left beside it.
TEST_F(FileErrors, WriteStoppedByFileSizeLimitKeepsTheOldFile) {
    struct Case {
        const char* what;
        const char* oldContent; // null: there is no file yet
    };
    for (const Case& c :
         {Case{"over an existing file", "old content\n"}, Case{"a new file", nullptr}}) {
        SCOPED_TRACE(c.what);
        const auto name = dir_.path() / "limited.txt";
        std::filesystem::remove(name);
        if (c.oldContent != nullptr) {
            writeBytes(name, c.oldContent);
        }
        constexpr rlim_t Limit = 40; // inside row 5: rows 1-4 take 31 bytes
        const int result = exitStatusOfChild([&] {
            // Past the limit the kernel also raises SIGXFSZ, which would kill the child.
            const rlimit limit{Limit, Limit};
            if (std::signal(SIGXFSZ, SIG_IGN) == SIG_ERR ||
                ::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                return static_cast<int>(CannotSetLimit);
            }
            OutputFile out(name);
            if (!out.is_open()) {
                return static_cast<int>(NotOpened);
            }
            for (std::int32_t n = 1; n <= 4; ++n) {
                writeRow(out, n);
            }
            if (!out.good()) {
                return static_cast<int>(FailedTooEarly);
            }
            for (std::int32_t n = 5; n <= RowCount; ++n) {
                writeRow(out, n);
            }
            if (!out.bad()) {
                return static_cast<int>(NotBad);
            }
            out.clear();
            out.close();
            if (!out.fail()) {
                return static_cast<int>(CloseReportedSuccess);
            }
            return static_cast<int>(out.error() == std::errc::file_too_large ? StoppedAtLimit
                                                                             : NotFileTooLarge);
        });
        EXPECT_EQ(result, StoppedAtLimit);
        if (c.oldContent != nullptr) {
            EXPECT_EQ(readBytes(name), c.oldContent);
            EXPECT_EQ(namesIn(dir_.path()), std::vector<std::string>{"limited.txt"});
        } else {
            EXPECT_EQ(namesIn(dir_.path()), std::vector<std::string>{});
        }
    }
}

// A named pipe or a socket is no file: opening one would wait for a peer that may never come,
// so it is refused at once, with or without a peer. Devices open as before.
TEST_F(FileErrors, NamesThatAreNoFileAreRefusedAtOnce) {
    const auto pipe = dir_.path() / "pipe";
    const auto socketName = dir_.path() / "socket";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketName.string().size(), sizeof address.sun_path);
    socketName.string().copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(socket, 1), 0);

    struct Case {
        const char* what;
        std::filesystem::path name;
        bool writing;
        bool peer;         // someone holds the pipe's other end
        const char* error; // empty: it opens
    };
    const Case cases[] = {
        {"reading a pipe nobody writes", pipe, false, false, "Is a named pipe"},
        {"writing a pipe nobody reads", pipe, true, false, "Is a named pipe"},
        {"reading a pipe with a writer", pipe, false, true, "Is a named pipe"},
        {"writing a pipe with a reader", pipe, true, true, "Is a named pipe"},
        {"reading a socket", socketName, false, false, "Is a socket"},
        {"writing a socket", socketName, true, false, "Is a socket"},
        {"reading a device", "/dev/zero", false, false, ""},
        {"writing a device", "/dev/null", true, false, ""},
    };
    for (const Case& c : cases) {
        // In a child that the alarm ends, so that an open that waits fails the case.
        const int result = exitStatusOfChild([&] {
            ::alarm(10);
            if (c.peer && ::open(c.name.c_str(), O_RDWR | O_NONBLOCK) < 0) {
                return 2;
            }
            const std::error_code error =
                c.writing ? OutputFile(c.name).error() : InputFile(c.name).error();
            return (error ? error.message() : "") == c.error ? 0 : 1;
        });
        EXPECT_EQ(result, 0) << c.what;
    }
    ::close(socket);
}

#else

// What is no file on a disk (a pipe, the console, NUL) is refused for reading and writing: the
// program would wait for a peer or write into nothing.
TEST_F(FileErrors, NamesThatAreNoDiskFileAreRefused) {
    const std::wstring pipeName =
        L"\\\\.\\pipe\\numbertable-test-" + std::to_wstring(::GetCurrentProcessId());
    for (const std::wstring& name : {std::wstring(L"NUL"), std::wstring(L"CON"), pipeName}) {
        for (const bool writing : {false, true}) {
            SCOPED_TRACE(std::filesystem::path(name).string() +
                         (writing ? " writing" : " reading"));
            // A pipe instance takes one client: a new one for each case.
            const HANDLE pipe =
                name == pipeName
                    ? ::CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_DUPLEX,
                                         PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr)
                    : nullptr;
            ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
            const std::error_code error =
                writing ? OutputFile(name).error() : InputFile(name).error();
            // The console of a program that has none the system refuses itself.
            if (name != L"CON" || error.value() != ERROR_INVALID_HANDLE) {
                EXPECT_EQ(error.value(), ERROR_NOT_SUPPORTED) << error.message();
            }
            if (pipe != nullptr) {
                ::CloseHandle(pipe);
            }
        }
    }
}

#endif // _WIN32

} // namespace
} // namespace numbertable::test
