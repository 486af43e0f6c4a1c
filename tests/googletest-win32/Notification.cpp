// Notification: GoogleTest's wait for a signal from another thread, as a Windows event.
#include "Notification.h"

#include <cstdlib>

#include <windows.h>

namespace testing::internal {

Notification::Notification() : event_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    if (event_ == nullptr) {
        std::abort();
    }
}

Notification::~Notification() {
    ::CloseHandle(event_);
}

void Notification::Notify() {
    ::SetEvent(event_);
}

void Notification::WaitForNotification() {
    ::WaitForSingleObject(event_, INFINITE);
}

} // namespace testing::internal
