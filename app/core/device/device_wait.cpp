#include "app/core/device/device_wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace zorvane {

namespace {
quint32 speedUp = 1;
} // namespace

void setWaitSpeedUp(quint32 divisor) {
    speedUp = divisor == 0 ? 1 : divisor;
}

quint32 waitSpeedUp() {
    return speedUp;
}

void waitProcessingEvents(quint32 milliseconds) {
    const qint64 wait = qint64(milliseconds) / speedUp;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const qint64 passed = clock.elapsed();
        QCoreApplication::processEvents();
        if (passed >= wait)
            return;
        // Sleep in an event loop until the time is up or something arrives to be handled.
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(int(wait - passed));
        loop.exec();
    }
}

} // namespace zorvane
