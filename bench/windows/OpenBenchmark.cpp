// Benchmark: the time of one Open (click, dialog, 17 appended lines, handler done) when the
// memo already holds 0, 10,000 and 100,000 lines. Not a test: it prints the figures.
#include "Driver.h"
#include "TableText.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace driver;
using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr int Repetitions = 7;
constexpr int LinesPerPaste = 5000;

// Pastes lines at the end of the memo through the control itself, in large pieces.
void FillMemo(const FileDemo& program, int lines, bool memoEmpty) {
    const std::string sentence = filedemo::test::Sentence(17, 289, 4913);
    const std::wstring line(sentence.begin(), sentence.end()); // ASCII
    for (int done = 0; done < lines;) {
        const int count = std::min(LinesPerPaste, lines - done);
        std::wstring chunk;
        for (int i = 0; i < count; ++i) {
            if (!(memoEmpty && done == 0 && i == 0)) {
                chunk += L"\r\n";
            }
            chunk += line;
        }
        PasteAtEnd(program.Memo(), chunk);
        done += count;
    }
}

int CountLines(const std::wstring& text) {
    if (text.empty()) {
        return 0;
    }
    int lines = 1;
    for (std::size_t at = text.find(L"\r\n"); at != std::wstring::npos;
         at = text.find(L"\r\n", at + 2)) {
        ++lines;
    }
    return lines;
}

struct Timing {
    double whole;   // click to handler done
    double afterOk; // OK pressed to handler done: reading the file and appending
};

Timing TimeOneOpen(FileDemo& program) {
    const auto start = Clock::now();
    Click(program.OpenButton());
    const HWND dialog = WaitForOwnedDialog(program.Main(), OpenTitle);
    const auto confirmed = Clock::now();
    ConfirmFileDialog(dialog, L"");
    WaitUntilGone(dialog);
    program.WaitUntilIdle();
    const auto done = Clock::now();
    return {Milliseconds(done - start).count(), Milliseconds(done - confirmed).count()};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main() {
    try {
        TempFolder folder;
        const auto table = folder.Path() / L"table.txt";
        WriteFileBytes(table, filedemo::test::TableBytes);
        FileDemo program;
        program.Open(table.wstring()); // from now on the dialog starts with this file

        std::printf("lines before | one Open, median of %d (min)  | OK to done, median (min)\n",
                    Repetitions);
        for (const int target : {0, 10000, 100000}) {
            // The empty case starts every Open from an empty memo; the others add 17 lines
            // per Open to many thousands, which does not matter.
            if (target == 0) {
                SetTextOf(program.Memo(), L"");
            } else {
                const int lines = CountLines(TextOf(program.Memo()));
                FillMemo(program, target - lines, lines == 0);
            }
            const int before = CountLines(TextOf(program.Memo()));
            std::vector<double> whole;
            std::vector<double> afterOk;
            for (int i = 0; i < Repetitions; ++i) {
                if (target == 0) {
                    SetTextOf(program.Memo(), L"");
                }
                const Timing timing = TimeOneOpen(program);
                whole.push_back(timing.whole);
                afterOk.push_back(timing.afterOk);
            }
            std::printf("%12d | %10.1f ms (%6.1f ms)        | %8.1f ms (%6.1f ms)\n", before,
                        Median(whole), *std::min_element(whole.begin(), whole.end()),
                        Median(afterOk), *std::min_element(afterOk.begin(), afterOk.end()));
            std::fflush(stdout);
        }
        const DWORD exitCode = program.Close();
        return exitCode == 0 ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "benchmark failed: %s\n", error.what());
        return 1;
    }
}
