// What opening a file does when the system refuses, or when the name is no file at all.
#include "Save.h"
#include "TestFiles.h"
#include "files/FileReader.h"
#include "files/FileSaver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include "ChildProcess.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace files::test {
namespace {

class FileErrors : public ::testing::Test {
protected:
    TempDir dir_;
};

// Why the name cannot be opened, for reading or for writing; empty if it can.
std::error_code openError(const std::filesystem::path& name, bool writing) {
    if (writing) {
        FileSaver file;
        return file.open(name) ? std::error_code() : file.error();
    }
    FileReader file;
    return file.open(name) ? std::error_code() : file.error();
}

TEST_F(FileErrors, MissingFileOrFolderIsRefused) {
    FileReader reading;
    EXPECT_FALSE(reading.open(dir_.path() / "missing.txt"));
    EXPECT_FALSE(reading.isOpen());
    EXPECT_EQ(reading.error(), std::errc::no_such_file_or_directory);

    const Saved saved = save(dir_.path() / "no-such-folder" / "table.txt", "1 1 1\r\n");
    EXPECT_FALSE(saved.opened);
    EXPECT_EQ(saved.error, std::errc::no_such_file_or_directory);
    EXPECT_EQ(namesIn(dir_.path()), std::vector<std::string>{});
}

#ifndef _WIN32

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
            const std::error_code error = openError(c.name, c.writing);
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
        L"\\\\.\\pipe\\files-test-" + std::to_wstring(::GetCurrentProcessId());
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
            const std::error_code error = openError(name, writing);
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
} // namespace files::test
