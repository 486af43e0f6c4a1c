// What a test changes beyond its own folder (a setting of the kernel, a mount, a loop device),
// put back however the test ends.
#pragma once

#include <cerrno>
#include <functional>
#include <utility>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace files::test {

// Runs `putBack` when it is destroyed, or when the process that made it ends in any other way
// (a crash, SIGKILL, its process group killed by a test runner that gave up): in a process of
// its own session, which waits for the end of a pipe that only the test's processes hold.
class Guardian {
public:
    explicit Guardian(std::function<void()> putBack) : putBack_(std::move(putBack)) {
        int ends[2] = {-1, -1};
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setsid();
            ::close(ends[1]);
            char byte = 0;
            for (;;) {
                const ssize_t got = ::read(ends[0], &byte, 1);
                if (got == 0 || (got < 0 && errno != EINTR)) {
                    break;
                }
            }
            putBack_();
            ::_exit(0);
        }
        ::close(ends[0]);
        toGuardian_ = ends[1];
    }
    Guardian(const Guardian&) = delete;
    Guardian& operator=(const Guardian&) = delete;
    ~Guardian() {
        if (pid_ <= 0) {
            putBack_();
            return;
        }
        ::close(toGuardian_);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }

private:
    std::function<void()> putBack_;
    pid_t pid_ = -1;
    int toGuardian_ = -1;
};

} // namespace files::test
