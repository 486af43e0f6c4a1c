// Writing and reading a table through the library, next to plain system calls doing the same.
#include "numbertable/NumberTable.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

constexpr int NumbersInTable = 3 * numbertable::RowCount;

// The one file every benchmark writes and reads, in a directory removed at exit.
class BenchFile {
public:
    BenchFile() {
        std::string dir =
            (std::filesystem::temp_directory_path() / "numbertable-bench-XXXXXX").string();
        if (::mkdtemp(dir.data()) == nullptr) {
            throw std::system_error(errno, std::generic_category(), "mkdtemp");
        }
        dir_ = dir;
        path_ = dir_ / "table.txt";
    }
    BenchFile(const BenchFile&) = delete;
    BenchFile& operator=(const BenchFile&) = delete;
    ~BenchFile() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path dir_;
    std::filesystem::path path_;
};

const std::filesystem::path& tablePath() {
    static const BenchFile file;
    return file.path();
}

bool writeTable() {
    numbertable::OutputFile out(tablePath());
    for (std::int32_t n = 1; n <= numbertable::RowCount; ++n) {
        numbertable::writeRow(out, n);
    }
    out.close();
    return !out.fail();
}

void BM_WriteTable(benchmark::State& state) {
    while (state.KeepRunning()) {
        if (!writeTable()) {
            state.SkipWithError("writing the table failed");
            break;
        }
    }
}
BENCHMARK(BM_WriteTable);

// One row as the library writes it, in a buffer of the caller's.
int formatRow(std::array<char, 64>& row, std::int32_t n) {
    return std::snprintf(row.data(), row.size(), "%d %d %d\r\n", n, n * n, n * n * n);
}

// Writes the rows to fd, one write per row as the library does.
bool writeRows(int fd) {
    std::array<char, 64> row{};
    for (std::int32_t n = 1; n <= numbertable::RowCount; ++n) {
        const int length = formatRow(row, n);
        if (::write(fd, row.data(), static_cast<std::size_t>(length)) != length) {
            return false;
        }
    }
    return true;
}

// The save the library makes, in plain system calls: a new file beside the table with the
// rows, on the disk before it takes the table's name in one step, and the folder's entry on
// the disk after that.
bool replaceTableDurably(const char* path, const char* replacement, const char* folder) {
    const int fd = ::open(replacement, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        return false;
    }
    bool done = writeRows(fd) && ::fsync(fd) == 0;
    done = ::close(fd) == 0 && done;
    if (!done || ::rename(replacement, path) != 0) {
        ::unlink(replacement);
        return false;
    }
    const int folderFd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) {
        return false;
    }
    done = ::fsync(folderFd) == 0;
    return ::close(folderFd) == 0 && done;
}

// The reference for BM_WriteTable: the same durable replace, straight to the system.
void BM_WriteTableReference(benchmark::State& state) {
    const std::filesystem::path& path = tablePath();
    const std::string replacement = (path.parent_path() / ".table.txt.reference.tmp").string();
    const std::string folder = path.parent_path().string();
    while (state.KeepRunning()) {
        if (!replaceTableDurably(path.c_str(), replacement.c_str(), folder.c_str())) {
            state.SkipWithError("the durable replace failed");
            break;
        }
    }
}
BENCHMARK(BM_WriteTableReference);

// The bytes alone, for scale: the table truncated and written in place, nothing flushed to
// the disk, as the library wrote it before its saves replaced the file.
void BM_WriteTableInPlaceReference(benchmark::State& state) {
    const char* path = tablePath().c_str();
    while (state.KeepRunning()) {
        const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        const bool written = fd >= 0 && writeRows(fd);
        if (fd >= 0) {
            ::close(fd);
        }
        if (!written) {
            state.SkipWithError("write failed");
            break;
        }
    }
}
BENCHMARK(BM_WriteTableInPlaceReference);

void BM_ReadTable(benchmark::State& state) {
    if (!writeTable()) {
        state.SkipWithError("writing the table failed");
        return;
    }
    while (state.KeepRunning()) {
        numbertable::InputFile in(tablePath());
        std::int64_t sum = 0;
        for (int i = 0; i < NumbersInTable; ++i) {
            std::int32_t value = 0;
            numbertable::readNumber(in, value);
            sum += value;
        }
        in.close();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ReadTable);

// One read of the whole file and strtol over the bytes; CRs count as whitespace there.
void BM_ReadTableReference(benchmark::State& state) {
    if (!writeTable()) {
        state.SkipWithError("writing the table failed");
        return;
    }
    const char* path = tablePath().c_str();
    std::array<char, 256> bytes{};
    while (state.KeepRunning()) {
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        const ssize_t size = ::read(fd, bytes.data(), bytes.size() - 1);
        ::close(fd);
        bytes[static_cast<std::size_t>(size < 0 ? 0 : size)] = '\0';
        std::int64_t sum = 0;
        char* next = bytes.data();
        for (int i = 0; i < NumbersInTable; ++i) {
            sum += std::strtol(next, &next, 10);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ReadTableReference);

} // namespace
