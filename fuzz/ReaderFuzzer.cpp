// Fuzzes InputFile + readNumber against ReaderModel; aborts on the first disagreement.
#include "ReaderModel.h"
#include "numbertable/NumberTable.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Turns each fuzz input into a run of CRs plus the remaining bytes, and puts them in a scratch
// file for the stream reader while the model takes the same bytes from memory. Both then yield one
// number per step, and their success and value are compared before the next. The scratch file
// lasts for the whole process and is overwritten for each input.
constexpr int MaxReads = 64;
// Put in the target before each read, so a failed read that changes its target is noticed.
constexpr std::int32_t Sentinel = -987654321;
constexpr std::size_t PaddingPerUnit = 17;

// One file per process, in memory when possible, removed at exit.
class ScratchFile {
public:
    ScratchFile() {
        const char* tmp = std::getenv("TMPDIR");
        const std::filesystem::path dir = tmp != nullptr                        ? tmp
                                          : std::filesystem::exists("/dev/shm") ? "/dev/shm"
                                                                                : "/tmp";
        // The process id keeps fuzzers that run side by side from overwriting each other's input.
        path_ = dir / ("numbertable-reader-fuzz-" + std::to_string(::getpid()) + ".txt");
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    ~ScratchFile() { ::unlink(path_.c_str()); }

    const std::filesystem::path& path() const { return path_; }

    void write(const std::string& bytes) const {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        // A short write counts as a failure too, since the reader would then see fewer bytes than
        // the model.
        if (fd < 0 ||
            ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
            ::close(fd) != 0) {
            std::perror("scratch file");
            std::abort();
        }
    }

private:
    std::filesystem::path path_;
};

void mismatch(int read, const char* what, std::int32_t got, std::int32_t expected) {
    std::fprintf(stderr, "read #%d: %s (got %d, expected %d)\n", read + 1, what, got, expected);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ScratchFile scratch;
    // The padding length comes from the first byte, so there must be one.
    if (size == 0) {
        return 0;
    }
    // The first byte asks for up to 4335 leading CRs, so that the text after them meets the
    // reader's block boundary at every offset and whole blocks can be nothing but CRs.
    std::string bytes(static_cast<std::size_t>(data[0]) * PaddingPerUnit, '\r');
    bytes.append(data + 1, data + size);
    scratch.write(bytes);

    numbertable::fuzz::ReaderModel model(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                         bytes.size());
    numbertable::InputFile in(scratch.path());
    if (!in.is_open()) {
        std::abort();
    }
    // The loop goes on after a failed read: the model then fails for good, and the reader must do
    // the same.
    for (int i = 0; i < MaxReads; ++i) {
        std::int32_t target = Sentinel;
        numbertable::readNumber(in, target);
        const numbertable::fuzz::ModelRead expected = model.next();
        // Equal flags mean disagreement, as one tells of failure and the other of success.
        if (in.fail() == expected.ok) {
            mismatch(i, expected.ok ? "read failed" : "read succeeded", target, expected.value);
        }
        if (target != (expected.ok ? expected.value : Sentinel)) {
            mismatch(i, "wrong value", target, expected.ok ? expected.value : Sentinel);
        }
    }
    return 0;
}
