// Every system call that the file layer makes, counted and logged by name, and one of them
// (the nth) failed with a chosen error, or the process ended there, for the life of a
// SystemCallFaults object. The calls are those of the system's seam (files/LinuxCalls.h,
// files/Win32Calls.h). One at a time; not thread-safe.
#pragma once

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(_WIN32)
#include "files/Win32Calls.h"

#include <windows.h>
#else
#include "files/LinuxCalls.h"

#include <cerrno>
#include <fcntl.h>
#endif

namespace files::test {

#if defined(_WIN32)
using SystemCalls = win32::Calls;
inline SystemCalls& systemCalls() {
    return win32::calls();
}
#else
using SystemCalls = linuxos::Calls;
inline SystemCalls& systemCalls() {
    return linuxos::calls();
}
#endif

// Which call fails, and how.
struct CallFault {
    // The call that fails, counted from 1 over the calls that count; 0: none.
    std::size_t at = 0;
    // errno, or a Windows error code.
    int error = 0;
    // Every later call of the same name fails too: a fault that outlasts any retry.
    bool persistent = false;
    // The process is killed as it makes the call, instead (SIGKILL, as `kill -9` does; on
    // Windows TerminateProcess, with the exit code KilledExitCode).
    bool kill = false;
    // Only calls of this name count; empty: all calls.
    std::string name = {};
    // The call counted `at` fails only if it has this name (empty: any), since `error` is one
    // that such a call can return: where a second fault changes the calls, it may be another.
    std::string expected = {};
    // Calls of these names always fail, with `refusal`: a second fault, besides the first.
    std::vector<std::string> refused = {};
    int refusal = 0;
};

#if defined(_WIN32)
inline constexpr UINT KilledExitCode = 137;
#endif

class SystemCallFaults {
public:
    explicit SystemCallFaults(CallFault fault = {})
        : fault_(std::move(fault)), system_(systemCalls()) {
        current_ = this;
        installAll();
    }
    SystemCallFaults(const SystemCallFaults&) = delete;
    SystemCallFaults& operator=(const SystemCallFaults&) = delete;
    ~SystemCallFaults() {
        systemCalls() = system_;
        current_ = nullptr;
    }

    // The names of the calls made, in order.
    [[nodiscard]] const std::vector<std::string>& Log() const { return log_; }
    // The name of the call that the fault met first; empty if none.
    [[nodiscard]] const std::string& Failed() const { return failed_; }
    [[nodiscard]] const CallFault& Fault() const { return fault_; }
    // The system's own calls, for a test's replacement of one.
    [[nodiscard]] const SystemCalls& System() const { return system_; }

    // Runs instead of the failing call, before it returns its error: to leave the files as the
    // real call would have left them when it fails so.
    void OnFailure(std::string_view name, std::function<void()> effect) {
        effects_.emplace_back(name, std::move(effect));
    }

    // Runs `action` just before the call counted `at` over all calls (from 1), which then
    // runs as it would: another program that acts between two calls.
    void BeforeCall(std::size_t at, std::function<void()> action) {
        actAt_ = at;
        action_ = std::move(action);
    }

private:
    template <auto Slot> struct Injected;

    // Counts the call; the error it is to fail with, or 0.
    int Before(const char* name) {
        log_.emplace_back(name);
        if (log_.size() == actAt_ && action_) {
            action_();
        }
        if (fault_.name.empty() || fault_.name == name) {
            ++counted_;
        }
        if (std::find(fault_.refused.begin(), fault_.refused.end(), name) != fault_.refused.end()) {
            return fault_.refusal;
        }
        const bool meets =
            fault_.at != 0 &&
            (((fault_.name.empty() || fault_.name == name) && counted_ == fault_.at &&
              (fault_.expected.empty() || fault_.expected == name)) ||
             (fault_.persistent && failed_ == name));
        if (!meets) {
            return 0;
        }
        if (fault_.kill) {
#if defined(_WIN32)
            // As Task Manager's "End task" does: no code of the process runs any more.
            ::TerminateProcess(::GetCurrentProcess(), KilledExitCode);
#else
            std::raise(SIGKILL);
#endif
        }
        failed_ = name;
        for (const auto& [effectName, effect] : effects_) {
            if (effectName == name) {
                effect();
            }
        }
        return fault_.error;
    }

#if defined(_WIN32)
    static constexpr auto Close = &SystemCalls::closeHandle;
#else
    static constexpr auto Close = &SystemCalls::close;
#endif

    // Whether the call is a close, which releases the descriptor or handle even when it fails:
    // only one that was not open fails so, or one whose file reports an earlier write's error.
    template <auto Slot> static constexpr bool isClose() {
        if constexpr (std::is_same_v<decltype(Slot), decltype(Close)>) {
            return Slot == Close;
        }
        return false;
    }

    // Every call of the Windows seam returns FALSE with the error in GetLastError; every call
    // of the POSIX seam, -1 with the error in errno.
    template <typename Result, typename... Arguments, Result (*SystemCalls::*Slot)(Arguments...)>
    struct Injected<Slot> {
        static inline const char* name = nullptr;
        static Result Call(Arguments... arguments) {
            if (const int error = current_->Before(name); error != 0) {
                if constexpr (isClose<Slot>()) {
                    (current_->system_.*Slot)(arguments...);
                }
#if defined(_WIN32)
                ::SetLastError(static_cast<DWORD>(error));
                return FALSE;
#else
                errno = error;
                return -1;
#endif
            }
            return (current_->system_.*Slot)(arguments...);
        }
    };

    template <auto Slot> static void install(const char* name) {
        Injected<Slot>::name = name;
        systemCalls().*Slot = &Injected<Slot>::Call;
    }

    static void installAll() {
        // A call added to the seam and missing here would go unseen by every sweep.
        static_assert(sizeof(SystemCalls) == CallCount * sizeof(void (*)()));
#if defined(_WIN32)
        install<&SystemCalls::createFile>("createFile");
        install<&SystemCalls::fileType>("fileType");
        install<&SystemCalls::fileInformation>("fileInformation");
        install<&SystemCalls::fileSize>("fileSize");
        install<&SystemCalls::fileAttributes>("fileAttributes");
        install<&SystemCalls::setFileAttributes>("setFileAttributes");
        install<&SystemCalls::reparseTag>("reparseTag");
        install<&SystemCalls::finalPath>("finalPath");
        install<&SystemCalls::readFile>("readFile");
        install<&SystemCalls::writeFile>("writeFile");
        install<&SystemCalls::flushFileBuffers>("flushFileBuffers");
        install<&SystemCalls::setEndOfFile>("setEndOfFile");
        install<&SystemCalls::closeHandle>("closeHandle");
        install<&SystemCalls::replaceFile>("replaceFile");
        install<&SystemCalls::moveFile>("moveFile");
        install<&SystemCalls::deleteFile>("deleteFile");
        install<&SystemCalls::deleteWhenClosed>("deleteWhenClosed");
        install<&SystemCalls::volumeFlags>("volumeFlags");
        install<&SystemCalls::fullPathName>("fullPathName");
        install<&SystemCalls::wait>("wait");
        install<&SystemCalls::clock>("clock");
#else
        install<&SystemCalls::openat>("openat");
        install<&SystemCalls::statx>("statx");
        install<&SystemCalls::readlinkat>("readlinkat");
        install<&SystemCalls::linkat>("linkat");
        install<&SystemCalls::renameat2>("renameat2");
        install<&SystemCalls::unlinkat>("unlinkat");
        install<&SystemCalls::read>("read");
        install<&SystemCalls::write>("write");
        install<&SystemCalls::ftruncate>("ftruncate");
        install<&SystemCalls::fsync>("fsync");
        install<&SystemCalls::syncfs>("syncfs");
        install<&SystemCalls::close>("close");
        install<&SystemCalls::fcntl>("fcntl");
        install<&SystemCalls::fchown>("fchown");
        install<&SystemCalls::fchmod>("fchmod");
        install<&SystemCalls::flistxattr>("flistxattr");
        install<&SystemCalls::fgetxattr>("fgetxattr");
        install<&SystemCalls::fsetxattr>("fsetxattr");
        install<&SystemCalls::fremovexattr>("fremovexattr");
#endif
    }

#if defined(_WIN32)
    static constexpr std::size_t CallCount = 21;
#else
    static constexpr std::size_t CallCount = 19;
#endif
    static inline SystemCallFaults* current_ = nullptr;
    CallFault fault_;
    SystemCalls system_;
    std::vector<std::string> log_;
    std::size_t counted_ = 0;
    std::string failed_;
    std::vector<std::pair<std::string, std::function<void()>>> effects_;
    std::size_t actAt_ = 0;
    std::function<void()> action_;
};

#if !defined(_WIN32)

// Has the file system refuse to make new files, on top of the calls in use: unnamed ones
// (O_TMPFILE) with the error `unnamed`, named ones (O_CREAT | O_EXCL) with `named`; 0 lets
// them be made. A SystemCallFaults object made before puts the calls back.
inline void refuseNewFiles(int unnamed, int named) {
    static decltype(SystemCalls::openat) openat = nullptr;
    static int unnamedError = 0;
    static int namedError = 0;
    openat = systemCalls().openat;
    unnamedError = unnamed;
    namedError = named;
    systemCalls().openat = [](int folder, const char* name, int flags, mode_t mode) {
        const bool unnamedFile = (flags & O_TMPFILE) == O_TMPFILE;
        const int error = unnamedFile ? unnamedError : (flags & O_EXCL) != 0 ? namedError : 0;
        if (error != 0) {
            errno = error;
            return -1;
        }
        return openat(folder, name, flags, mode);
    };
}

// Has the file system lack a rename that refuses to replace (renameat2 with RENAME_NOREPLACE
// then says EINVAL, as FUSE drivers without it do), and, with `hardLinks` false, second names
// too (linkat says EPERM, as FAT and exFAT do; an unnamed file's name in /proc is still linked,
// since such a file system never makes one). A SystemCallFaults object made before puts the
// calls back.
inline void lackNoReplaceRename(bool hardLinks) {
    static decltype(SystemCalls::renameat2) rename = nullptr;
    static decltype(SystemCalls::linkat) link = nullptr;
    rename = systemCalls().renameat2;
    link = systemCalls().linkat;
    systemCalls().renameat2 = [](int from, const char* a, int to, const char* b,
                                 unsigned int flags) {
        if (flags != 0) {
            errno = EINVAL;
            return -1;
        }
        return rename(from, a, to, b, flags);
    };
    if (!hardLinks) {
        systemCalls().linkat = [](int from, const char* a, int to, const char* b, int flags) {
            if (std::string_view(a).starts_with("/proc/")) {
                return link(from, a, to, b, flags);
            }
            errno = EPERM;
            return -1;
        };
    }
}

#endif

} // namespace files::test
