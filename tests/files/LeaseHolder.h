// Another program that holds a lease on a file, as a file server does, and lets go a moment
// after the kernel asks it to.
#pragma once

#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace files::test {

class LeaseHolder {
public:
    // Takes the lease in a child process: a read lease (other programs may read, a writer has
    // it broken) or a write lease (anyone who opens the file has it broken). Once the kernel
    // breaks it, the holder waits `letGo` before it gives it up.
    LeaseHolder(const std::filesystem::path& file, bool writeLease,
                std::chrono::milliseconds letGo) {
        int ends[2] = {-1, -1};
        if (::pipe(ends) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ends[0]);
            ::_exit(hold(file, writeLease, letGo, ends[1]));
        }
        ::close(ends[1]);
        from_ = ends[0];
        char said = 0;
        held_ = pid_ > 0 && ::read(from_, &said, 1) == 1 && said == 'L';
    }
    LeaseHolder(const LeaseHolder&) = delete;
    LeaseHolder& operator=(const LeaseHolder&) = delete;
    ~LeaseHolder() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
        }
        if (from_ >= 0) {
            ::close(from_);
        }
    }

    // Whether the lease was taken: not on a file that someone has open for writing.
    [[nodiscard]] bool held() const { return held_; }
    // Whether the kernel asked the holder to let go (so far).
    [[nodiscard]] bool broken() {
        pollfd ready{from_, POLLIN, 0};
        char said = 0;
        while (!broken_ && ::poll(&ready, 1, 0) == 1 && ::read(from_, &said, 1) == 1) {
            broken_ = said == 'B';
        }
        return broken_;
    }

private:
    static int hold(const std::filesystem::path& file, bool writeLease,
                    std::chrono::milliseconds letGo, int to) {
        // The break comes as SIGIO, taken here by waiting for it.
        sigset_t signals;
        sigemptyset(&signals);
        sigaddset(&signals, SIGIO);
        sigprocmask(SIG_BLOCK, &signals, nullptr);
        const int fd = ::open(file.c_str(), (writeLease ? O_RDWR : O_RDONLY) | O_CLOEXEC);
        const bool held = fd >= 0 && ::fcntl(fd, F_SETLEASE, writeLease ? F_WRLCK : F_RDLCK) == 0;
        if (::write(to, held ? "L" : "N", 1) != 1 || !held) {
            return 1;
        }
        const timespec patience{10, 0};
        if (sigtimedwait(&signals, nullptr, &patience) != SIGIO) {
            return 1;
        }
        std::this_thread::sleep_for(letGo);
        const bool told = ::write(to, "B", 1) == 1;
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
        ::close(fd);
        return told ? 0 : 1;
    }

    pid_t pid_ = -1;
    int from_ = -1;
    bool held_ = false;
    bool broken_ = false;
};

} // namespace files::test
