#include "gateway/transfer/device_wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <optional>

namespace zorvane::gateway {

namespace {

// The timer that wakes the waits of the application's thread. It is left running when an
// answer comes first: a wait that finds it due before its own deadline lets it fire (a wake-up
// with nothing to do, at most once per answer timeout) instead of setting a timer per command.
QTimer* sharedWakeTimer() {
    static QPointer<QTimer> timer;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return nullptr;
    if (!timer) {
        timer = new QTimer(app); // goes with the application
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
    }
    return timer;
}

} // namespace

bool waitForAnswer(const std::function<bool()>& answered, int ms) {
    if (answered())
        return true;
    const QDeadlineTimer deadline(ms, Qt::PreciseTimer);
    std::optional<QTimer> ownTimer; // on a thread other than the application's
    QTimer* wake = sharedWakeTimer();
    if (!wake) {
        wake = &ownTimer.emplace();
        wake->setSingleShot(true);
        wake->setTimerType(Qt::PreciseTimer);
    }
    do {
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            return false;
        // A timer still running for an earlier wait fires no later than this deadline, unless
        // that wait was longer: then it is set again.
        if (!wake->isActive() || wake->remainingTime() > left)
            wake->start(static_cast<int>(left));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    } while (!answered());
    return true;
}

void pauseMs(int ms) {
    waitForAnswer([] { return false; }, ms);
}

void processPendingEvents() {
    QCoreApplication::processEvents();
}

} // namespace zorvane::gateway
