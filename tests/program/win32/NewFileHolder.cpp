// filedemo_new_file_holder FOLDER EVENT: does to the new files of a save what a virus scanner
// may do. It opens each file of FOLDER whose name starts with ".~" as soon as it sees it, for
// reading, sharing it for reading and writing but not for deleting, holds it a few
// milliseconds, closes it, and looks again, until the event named EVENT is set. Its exit code
// is how often it tried to open a file.
#include <windows.h>

#include <string>

namespace {

std::wstring Wide(const char* text) {
    std::wstring wide;
    for (; *text != '\0'; ++text) {
        wide += static_cast<wchar_t>(static_cast<unsigned char>(*text));
    }
    return wide;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        return -1;
    }
    const std::wstring folder = Wide(argv[1]);
    const HANDLE stop = ::OpenEventW(SYNCHRONIZE, FALSE, Wide(argv[2]).c_str());
    if (stop == nullptr) {
        return -1;
    }
    int tried = 0;
    int held = 0;
    while (::WaitForSingleObject(stop, 0) == WAIT_TIMEOUT) {
        WIN32_FIND_DATAW found{};
        const HANDLE search = ::FindFirstFileW((folder + L"\\.~*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) {
            continue;
        }
        do {
            ++tried;
            const HANDLE file =
                ::CreateFileW((folder + L"\\" + found.cFileName).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file != INVALID_HANDLE_VALUE) {
                ++held;
                // From a moment to longer than a save waits for it.
                ::Sleep(static_cast<DWORD>(5 + (held * 37) % 60));
                ::CloseHandle(file);
            }
        } while (::FindNextFileW(search, &found) != FALSE);
        ::FindClose(search);
    }
    return tried;
}
