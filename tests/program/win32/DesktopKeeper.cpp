// Keeps a Wine desktop open for a whole test run; scripts/with-wine.sh starts one on each
// desktop and stops it with the desktop. Wine closes a desktop a second after the last
// program on it ends, and the next program then waits more than a second for a new one:
// every test on the desktop would. A window of this program, a message-only one that nobody
// sees, keeps the desktop in use.
#include <windows.h>

int main() {
    if (::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                          nullptr) == nullptr) {
        return 1;
    }
    ::Sleep(INFINITE);
    return 0;
}
