#include "link/event_wait.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <optional>

namespace zorvane::link {

namespace {

// The timer that wakes the waits of the application's thread. It is left running when a wait
// ends first: a later wait that finds it due before its own wake-up lets it fire (a wake-up with
// nothing to do) instead of setting a timer of its own. The gateway waits for thousands of
// answers in a row, each one well within its time limit.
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

// Makes sure the sleeping thread wakes in time; on a thread other than the application's, with
// a timer of the wait's own.
class WakeUp {
public:
    WakeUp() : timer_(sharedWakeTimer()) {
        if (!timer_) {
            timer_ = &own_.emplace();
            timer_->setSingleShot(true);
            timer_->setTimerType(Qt::PreciseTimer);
        }
    }

    void within(qint64 ms) {
        // A timer still running for another wait fires no later than this, unless that wait
        // wakes later: then it is set again.
        if (!timer_->isActive() || timer_->remainingTime() > ms)
            timer_->start(int(std::min<qint64>(ms, std::numeric_limits<int>::max())));
    }

private:
    std::optional<QTimer> own_;
    QTimer* timer_;
};

// How long the thread may sleep before the condition is due to be checked: -1 as long as it
// likes, 0 when the time is up.
qint64 sleepAtMost(const QDeadlineTimer& deadline, int recheckMs) {
    const qint64 left = deadline.remainingTime();
    if (recheckMs > 0 && (left < 0 || left > recheckMs))
        return recheckMs;
    return left;
}

QEventLoop::ProcessEventsFlags eventsFor(const WaitOptions& options) {
    return options.holdUserInput ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents;
}

// Blind to an exit asked of the thread: only the condition and the time end it.
bool waitHandlingEvents(const std::function<bool()>& done, const QDeadlineTimer& deadline,
                        const WaitOptions& options) {
    WakeUp wake;
    do {
        const qint64 sleep = sleepAtMost(deadline, options.recheckMs);
        if (sleep == 0)
            return false;
        if (sleep > 0)
            wake.within(sleep);
        QCoreApplication::processEvents(eventsFor(options) | QEventLoop::WaitForMoreEvents);
    } while (!done());
    return true;
}

// A nested event loop, which an exit asked of the thread ends (Qt ends every running loop).
// The condition is looked at each time the thread is about to sleep.
bool waitInNestedLoop(const std::function<bool()>& done, const QDeadlineTimer& deadline,
                      const WaitOptions& options) {
    QEventLoop loop;
    WakeUp wake;
    const auto keepSleeping = [&] {
        const qint64 sleep = sleepAtMost(deadline, options.recheckMs);
        if (sleep > 0)
            wake.within(sleep);
        return sleep != 0;
    };
    if (!keepSleeping())
        return false;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     &loop, [&] {
                         if (done() || !keepSleeping())
                             loop.quit();
                     });
    loop.exec(eventsFor(options));
    return done();
}

} // namespace

bool waitUntil(const std::function<bool()>& done, const WaitOptions& options) {
    if (done())
        return true;
    const QDeadlineTimer deadline = options.timeoutMs < 0
                                        ? QDeadlineTimer(QDeadlineTimer::Forever)
                                        : QDeadlineTimer(options.timeoutMs, Qt::PreciseTimer);
    return options.endOnQuit ? waitInNestedLoop(done, deadline, options)
                             : waitHandlingEvents(done, deadline, options);
}

void pauseMs(int ms) {
    processPendingEvents();
    waitUntil([] { return false; }, {.timeoutMs = std::max(ms, 0)});
}

void processPendingEvents() {
    QCoreApplication::processEvents();
}

} // namespace zorvane::link
