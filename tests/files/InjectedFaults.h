// Faults that the system cannot be made to show on demand (a read error part-way, a write that
// takes no bytes, a file that grows while it is read), injected at the OS file's byte calls
// for the life of an InjectedFaults object. One at a time; not thread-safe.
#pragma once

#include "files/OsFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <system_error>
#include <utility>

namespace files::test {

// What a read or write call does once `after` bytes have passed: fails with `error`, or, with
// no error, takes no bytes (a write) or gives none (a read). It does so `times` times, then
// the system's call runs again.
struct Fault {
    std::size_t after = SIZE_MAX;
    std::error_code error;
    std::size_t times = SIZE_MAX;
};

class InjectedFaults {
public:
    InjectedFaults(Fault reads, Fault writes)
        : reads_(reads), writes_(writes), system_(files::byteCalls()) {
        current_ = this;
        files::byteCalls() = {&read, &write};
    }
    InjectedFaults(const InjectedFaults&) = delete;
    InjectedFaults& operator=(const InjectedFaults&) = delete;
    ~InjectedFaults() {
        files::byteCalls() = system_;
        current_ = nullptr;
    }

    static InjectedFaults Reads(Fault fault) { return {fault, {}}; }
    static InjectedFaults Writes(Fault fault) { return {{}, fault}; }

    // Runs before every read call, as another program that writes to the file meanwhile.
    void BeforeEachRead(std::function<void()> action) { beforeRead_ = std::move(action); }

    // How often each call ran, and how many of them met the fault.
    [[nodiscard]] std::size_t ReadCalls() const { return readCalls_; }
    [[nodiscard]] std::size_t WriteCalls() const { return writeCalls_; }
    [[nodiscard]] std::size_t FaultsMet() const { return faultsMet_; }

private:
    // Whether this call meets the fault: past its bytes, and not yet done its times.
    bool Meets(const Fault& fault, std::size_t passed) {
        if (passed < fault.after || faultsMet_ >= fault.times) {
            return false;
        }
        ++faultsMet_;
        return true;
    }

    static std::ptrdiff_t read(std::intptr_t handle, char* data, std::size_t size,
                               std::error_code& error) {
        InjectedFaults& self = *current_;
        ++self.readCalls_;
        if (self.beforeRead_) {
            self.beforeRead_();
        }
        if (self.Meets(self.reads_, self.bytesRead_)) {
            error = self.reads_.error;
            return error ? -1 : 0;
        }
        // Up to the fault, so that it strikes exactly there.
        const std::size_t wanted = self.reads_.after > self.bytesRead_
                                       ? std::min(size, self.reads_.after - self.bytesRead_)
                                       : size;
        const std::ptrdiff_t got = self.system_.read(handle, data, wanted, error);
        self.bytesRead_ += got > 0 ? static_cast<std::size_t>(got) : 0;
        return got;
    }

    static std::ptrdiff_t write(std::intptr_t handle, const char* data, std::size_t size,
                                std::error_code& error) {
        InjectedFaults& self = *current_;
        ++self.writeCalls_;
        if (self.Meets(self.writes_, self.bytesWritten_)) {
            error = self.writes_.error;
            return error ? -1 : 0;
        }
        const std::size_t wanted = self.writes_.after > self.bytesWritten_
                                       ? std::min(size, self.writes_.after - self.bytesWritten_)
                                       : size;
        const std::ptrdiff_t written = self.system_.write(handle, data, wanted, error);
        self.bytesWritten_ += written > 0 ? static_cast<std::size_t>(written) : 0;
        return written;
    }

    static inline InjectedFaults* current_ = nullptr;
    Fault reads_;
    Fault writes_;
    files::ByteCalls system_;
    std::function<void()> beforeRead_;
    std::size_t bytesRead_ = 0;
    std::size_t bytesWritten_ = 0;
    std::size_t readCalls_ = 0;
    std::size_t writeCalls_ = 0;
    std::size_t faultsMet_ = 0;
};

} // namespace files::test
