/*
 * Waits that keep the Qt event loop turning: waitForAnswer runs events until its predicate holds
 * or the deadline passes, and pauseMs waits the whole time with a predicate that never holds.
 */
#include "gateway/device_wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

namespace zorvane::gateway {

bool waitForAnswer(const std::function<bool()>& answered, int ms) {
    const QDeadlineTimer deadline(ms, Qt::PreciseTimer);
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    while (!answered()) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            return false;
        // The single-shot timer is the wake-up at the deadline, so a blocking processEvents still
        // returns on time when no other event arrives.
        if (!wake.isActive())
            wake.start(static_cast<int>(left));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void pauseMs(int ms) {
    waitForAnswer([] { return false; }, ms);
}

void processPendingEvents() {
    QCoreApplication::processEvents();
}

} // namespace zorvane::gateway
