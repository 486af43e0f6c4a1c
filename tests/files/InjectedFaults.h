// Faults that the system cannot be made to show on demand (a read error part-way, a write that
// takes no bytes, a file that grows while it is read), injected at the read and write calls of
// the system's seam for the life of an InjectedFaults object. One at a time; not thread-safe.
#pragma once

#include "SystemCallFaults.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <system_error>
#include <utility>

namespace files::test {

// What a read or write call does once `after` bytes have passed: fails with `error` (the
// system's code: errno, or a Windows error code), or, with no error, takes no bytes (a write)
// or gives none (a read). It does so `times` times, then the system's call runs again.
struct Fault {
    std::size_t after = SIZE_MAX;
    std::error_code error;
    std::size_t times = SIZE_MAX;
};

class InjectedFaults {
public:
    InjectedFaults(Fault reads, Fault writes)
        : reads_(reads), writes_(writes), system_(systemCalls()) {
        current_ = this;
#if defined(_WIN32)
        systemCalls().readFile = &readFile;
        systemCalls().writeFile = &writeFile;
#else
        systemCalls().read = &read;
        systemCalls().write = &write;
#endif
    }
    InjectedFaults(const InjectedFaults&) = delete;
    InjectedFaults& operator=(const InjectedFaults&) = delete;
    ~InjectedFaults() {
        systemCalls() = system_;
        current_ = nullptr;
    }

    static InjectedFaults Reads(Fault fault) {
        return {fault, {}};
    }
    static InjectedFaults Writes(Fault fault) {
        return {{}, fault};
    }

    // Runs before every read call, as another program that writes to the file meanwhile.
    void BeforeEachRead(std::function<void()> action) {
        beforeRead_ = std::move(action);
    }

    // How often each call ran, and how many of them met the fault.
    [[nodiscard]] std::size_t ReadCalls() const {
        return readCalls_;
    }
    [[nodiscard]] std::size_t WriteCalls() const {
        return writeCalls_;
    }
    [[nodiscard]] std::size_t FaultsMet() const {
        return faultsMet_;
    }

private:
    // Whether this call meets the fault: past its bytes, and not yet done its times.
    bool Meets(const Fault& fault, std::size_t passed) {
        if (passed < fault.after || faultsMet_ >= fault.times) {
            return false;
        }
        ++faultsMet_;
        return true;
    }

    // Up to the fault, so that it strikes exactly there.
    static std::size_t Wanted(const Fault& fault, std::size_t passed, std::size_t size) {
        return fault.after > passed ? std::min(size, fault.after - passed) : size;
    }

    // What the call moves: -1 with the error, 0 for nothing, or how much the system's call may
    // move (`size` cut to the fault).
    std::ptrdiff_t Allowed(bool reading, std::size_t& size, int& error) {
        Fault& fault = reading ? reads_ : writes_;
        std::size_t& passed = reading ? bytesRead_ : bytesWritten_;
        ++(reading ? readCalls_ : writeCalls_);
        if (reading && beforeRead_) {
            beforeRead_();
        }
        if (Meets(fault, passed)) {
            error = fault.error.value();
            return fault.error ? -1 : 0;
        }
        size = Wanted(fault, passed, size);
        return 1;
    }

    void Moved(bool reading, std::size_t bytes) {
        (reading ? bytesRead_ : bytesWritten_) += bytes;
    }

#if defined(_WIN32)
    static BOOL Move(bool reading, HANDLE file, void* data, DWORD size, DWORD* moved) {
        InjectedFaults& self = *current_;
        std::size_t wanted = size;
        int error = 0;
        const std::ptrdiff_t allowed = self.Allowed(reading, wanted, error);
        if (allowed < 0) {
            ::SetLastError(static_cast<DWORD>(error));
            return FALSE;
        }
        *moved = 0;
        if (allowed == 0) {
            return TRUE;
        }
        const auto count = static_cast<DWORD>(wanted);
        const BOOL done = reading ? self.system_.readFile(file, data, count, moved)
                                  : self.system_.writeFile(file, data, count, moved);
        self.Moved(reading, done != FALSE ? *moved : 0U);
        return done;
    }
    static BOOL readFile(HANDLE file, void* data, DWORD size, DWORD* got) {
        return Move(true, file, data, size, got);
    }
    static BOOL writeFile(HANDLE file, const void* data, DWORD size, DWORD* written) {
        return Move(false, file, const_cast<void*>(data), size, written);
    }
#else
    static ssize_t Move(bool reading, int fd, void* data, std::size_t size) {
        InjectedFaults& self = *current_;
        int error = 0;
        const std::ptrdiff_t allowed = self.Allowed(reading, size, error);
        if (allowed <= 0) {
            errno = error;
            return allowed;
        }
        const ssize_t moved =
            reading ? self.system_.read(fd, data, size) : self.system_.write(fd, data, size);
        self.Moved(reading, moved > 0 ? static_cast<std::size_t>(moved) : 0U);
        return moved;
    }
    static ssize_t read(int fd, void* data, std::size_t size) {
        return Move(true, fd, data, size);
    }
    static ssize_t write(int fd, const void* data, std::size_t size) {
        return Move(false, fd, const_cast<void*>(data), size);
    }
#endif

    static inline InjectedFaults* current_ = nullptr;
    Fault reads_;
    Fault writes_;
    SystemCalls system_;
    std::function<void()> beforeRead_;
    std::size_t bytesRead_ = 0;
    std::size_t bytesWritten_ = 0;
    std::size_t readCalls_ = 0;
    std::size_t writeCalls_ = 0;
    std::size_t faultsMet_ = 0;
};

} // namespace files::test
