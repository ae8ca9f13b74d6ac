// The gateway's emulator backend against the emulator's HID side: answers that come too late
// for their own report, answers held to frame boundaries, and the emulator going away and
// coming back.
#include "gateway/backends/emulator_controller.h"
#include "gateway/transfer/hid_report.h"
#include "tools/device-emulator/hid_emulator.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <chrono>
#include <memory>

using zorvane::emulator::HidEmulator;
using namespace zorvane::gateway;

class EmulatorControllerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void answerArrivingAfterItsWaitIsNotTakenForTheNext();
    void answersWaitForTheNextFrame();
    void emulatorGoingAwayAndComingBack();

private:
    QTemporaryDir temp_;
};

namespace {
QByteArray readWordReport(quint16 address) {
    OutputReport report;
    report.readWord(address);
    return report.bytes(HidEmulator::kOutputReportLength);
}
} // namespace

void EmulatorControllerTest::answerArrivingAfterItsWaitIsNotTakenForTheNext() {
    // The emulator answers on a thread of its own, so that an answer can arrive while this
    // thread handles no events, as after a wait that gave up.
    QThread thread;
    auto* hid = new HidEmulator;
    QVERIFY(hid->listen(temp_.filePath(QStringLiteral("late"))));
    const quint32 id = hid->addDevice();
    hid->model(id).setMemory(0, QByteArray("\x11\x22\x33\x44", 4));
    hid->faults(id).lateAnswerMs = 50;
    const QString path = hid->socketPath();
    hid->moveToThread(&thread);
    connect(&thread, &QThread::finished, hid, &QObject::deleteLater);
    thread.start();
    const auto stop = qScopeGuard([&] {
        thread.quit();
        thread.wait();
    });

    EmulatorController controller(path);
    QCOMPARE(controller.devices().size(), 1);
    const std::unique_ptr<HidDevice> device = controller.checkOut(controller.devices().first());
    QVERIFY(device);
    QSignalSpy answers(device.get(), &HidDevice::inputReport);

    QVERIFY(device->writeOutputReport(readWordReport(0)));
    QThread::msleep(300); // its answer comes meanwhile and waits in the socket
    QVERIFY(device->writeOutputReport(readWordReport(2)));
    QVERIFY(answers.wait(2000));
    QCOMPARE(answers.first().at(1).toByteArray().left(3), QByteArray("\x0C\x33\x44", 3));
    QTest::qWait(200);
    QCOMPARE(answers.size(), 1);
}

void EmulatorControllerTest::answersWaitForTheNextFrame() {
    HidEmulator hid;
    QVERIFY(hid.listen(temp_.filePath(QStringLiteral("frames"))));
    const quint32 id = hid.addDevice();
    hid.model(id).setMemory(0, QByteArray("\x11\x22\x33\x44", 4));
    constexpr int kFrameMs = 20;
    hid.setFrameMs(kFrameMs);
    EmulatorController controller(hid.socketPath(), false);
    QTRY_COMPARE(controller.devices().size(), 1);
    const std::unique_ptr<HidDevice> device = controller.checkOut(controller.devices().first());
    QVERIFY(device);
    QSignalSpy answers(device.get(), &HidDevice::inputReport);

    // Frames are counted from the steady clock's zero: whenever a command is sent, its answer
    // comes no sooner than the boundary after it.
    using Clock = std::chrono::steady_clock;
    const auto frame = std::chrono::milliseconds(kFrameMs);
    for (int i = 0; i < 6; ++i) {
        const Clock::duration sent = Clock::now().time_since_epoch();
        QVERIFY(device->writeOutputReport(readWordReport(quint16(2 * (i % 2)))));
        QVERIFY(answers.wait(2000));
        const Clock::duration received = Clock::now().time_since_epoch();
        QVERIFY2(received >= (sent / frame + 1) * frame,
                 qPrintable(QStringLiteral("answer %1 within the frame it was asked in").arg(i)));
        QCOMPARE(answers.takeFirst().at(1).toByteArray().left(3),
                 i % 2 ? QByteArray("\x0C\x33\x44", 3) : QByteArray("\x0C\x11\x22", 3));
    }
}

void EmulatorControllerTest::emulatorGoingAwayAndComingBack() {
    const QString path = temp_.filePath(QStringLiteral("comes-and-goes"));
    auto hid = std::make_unique<HidEmulator>();
    QVERIFY(hid->listen(path));
    const quint32 id = hid->addDevice();

    EmulatorController controller(path, false);
    QSignalSpy arrivals(&controller, &DeviceController::arrival);
    QSignalSpy removals(&controller, &DeviceController::removal);
    QTRY_COMPARE(arrivals.size(), 1);
    std::unique_ptr<HidDevice> device = controller.checkOut(controller.devices().first());
    QVERIFY(device);
    QTRY_VERIFY(hid->isOpen(id));

    hid.reset();
    QTRY_COMPARE(removals.size(), 1);
    QVERIFY(controller.devices().isEmpty());
    QVERIFY(!device->writeOutputReport(readWordReport(0)));
    device.reset();

    // Started again, it is found by the next attempt to connect.
    hid = std::make_unique<HidEmulator>();
    QVERIFY(hid->listen(path));
    hid->addDevice();
    QTRY_COMPARE_WITH_TIMEOUT(arrivals.size(), 2, 3000);
    device = controller.checkOut(controller.devices().first());
    QVERIFY(device);
    QSignalSpy answers(device.get(), &HidDevice::inputReport);
    QVERIFY(device->writeOutputReport(readWordReport(0)));
    QVERIFY(answers.wait(2000));
}

QTEST_GUILESS_MAIN(EmulatorControllerTest)
#include "gateway_emulator_controller_test.moc"
