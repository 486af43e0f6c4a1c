// Shows filedemo's window after one Open for its picture: writes where the window is on the
// screen, waits until the picture has been taken (the second file appears), then closes it.
// Usage: filedemo_screenshot.exe <frame.txt> <taken-flag-file>
#include "Driver.h"
#include "TableText.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

using namespace driver;

// "left top width height" of the window's frame on the screen, for the picture taker.
void WriteFrame(const std::filesystem::path& name, HWND window) {
    RECT frame{};
    ::GetWindowRect(window, &frame);
    std::ofstream out(name);
    out << frame.left << ' ' << frame.top << ' ' << frame.right - frame.left << ' '
        << frame.bottom - frame.top << '\n';
    if (!out) {
        Fail("cannot write the window's place");
    }
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: filedemo_screenshot.exe <frame.txt> <taken-flag-file>\n");
        return 2;
    }
    try {
        TempFolder folder;
        const auto table = folder.Path() / L"table.txt";
        WriteFileBytes(table, filedemo::test::TableBytes);
        FileDemo program;
        program.Open(table.wstring());
        // The start of the text in view. (Wine, drawing the frame itself, leaves the caption
        // as it drew it while the dialog was in front: inactive, though the window is active.)
        DWORD_PTR result = 0;
        ::SendMessageTimeoutW(program.Memo(), EM_SETSEL, 0, 0, SMTO_NORMAL, 10000, &result);
        ::SendMessageTimeoutW(program.Memo(), EM_SCROLLCARET, 0, 0, SMTO_NORMAL, 10000, &result);
        program.WaitUntilIdle();
        ::RedrawWindow(program.Main(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        program.WaitUntilIdle();
        WriteFrame(argv[1], program.Main());
        const std::filesystem::path taken = argv[2];
        if (!WaitUntil([&] { return std::filesystem::exists(taken); }, 60s)) {
            Fail("the picture was not taken");
        }
        return program.Close() == 0 ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "screenshot failed: %s\n", error.what());
        return 1;
    }
}
