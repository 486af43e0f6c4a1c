// GoogleTest's Notification for the -win32 compilers, whose C++ library has neither
// std::mutex nor std::condition_variable, which GoogleTest's own Notification is made of. The
// Windows test builds include this header before anything else in every source.
#pragma once

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing::internal {

// Lets threads wait until one thread notifies them: a manual-reset event of Windows.
class Notification {
public:
    Notification();
    ~Notification();
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    void Notify();
    void WaitForNotification();

private:
    void* event_; // a HANDLE, without windows.h in every test
};

} // namespace testing::internal
