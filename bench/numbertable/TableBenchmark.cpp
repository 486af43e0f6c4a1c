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

// The same bytes with one write per row, straight to the system.
void BM_WriteTableReference(benchmark::State& state) {
    const char* path = tablePath().c_str();
    std::array<char, 64> row{};
    while (state.KeepRunning()) {
        const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        for (std::int32_t n = 1; n <= numbertable::RowCount; ++n) {
            const int length =
                std::snprintf(row.data(), row.size(), "%d %d %d\r\n", n, n * n, n * n * n);
            if (::write(fd, row.data(), static_cast<std::size_t>(length)) != length) {
                state.SkipWithError("write failed");
            }
        }
        ::close(fd);
    }
}
BENCHMARK(BM_WriteTableReference);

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
