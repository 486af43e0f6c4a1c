// RunLater and WaitFor: single-shot timers and QTest's waiting loop.
#include "EventLoop.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

namespace qttest {

void RunLater(std::chrono::milliseconds delay, std::function<void()> action) {
    // A timer object owned by the application, deleted once it has fired.
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action = std::move(action)] {
        timer->deleteLater();
        action();
    });
    timer->start(delay);
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    return QTest::qWaitFor(condition, static_cast<int>(timeout.count()));
}

} // namespace qttest
