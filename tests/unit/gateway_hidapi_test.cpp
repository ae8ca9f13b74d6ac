// The gateway's real hidapi backend, linked against a stand-in of the hidapi functions whose
// devices run the emulator's firmware model: loading and reading back, the output report length
// from the descriptor, a device pulled out and back under the same node, one this user may not
// open, one whose writing fails half way, reports nobody asked for, and no two calls on one
// device at the same time.
#include "gateway/backends/device_ids.h"
#include "gateway/backends/hidapi_controller.h"
#include "gateway/transfer/device_transfer.h"
#include "gateway/transfer/hid_tracker.h"
#include "link/link_protocol.h"
#include "support/fake_hidapi.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

using namespace zorvane::gateway;
namespace zl = zorvane::link;

namespace {

// Two complexes as the exchange file carries them (complex text, frequency text each).
const QList<QByteArray> kLines{"\x11Morning\x12"
                               "1\x12"
                               "1\x12\x11L\x12"
                               "10001;0\x12T20/60;\x12",
                               "\x11Morning\x12T20/60\x12",
                               "\x11\xD0\x92\xD0\xB5\xD1\x87\xD0\xB5\xD1\x80\x12"
                               "1\x12"
                               "1\x12",
                               "\x11\xD0\x92\xD0\xB5\xD1\x87\xD0\xB5\xD1\x80\x12"};

// Report 1 with 8 bytes out, report 2 with 32 bytes out: 33 bytes with the report id.
const QByteArray kDescriptor =
    QByteArray::fromHex("0600ff0901a10185017508950891028502a495209102b4c0");

} // namespace

class HidapiBackendTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void loadsAndReadsBackWithTheDescribedReportLength();
    void aDevicePulledOutAndBackUnderTheSameNodeIsTakenAgain();
    void aDeviceThisUserMayNotOpenIsNamed();
    void aWriteThatFailsHalfWayCountsAsRemoval();
    void reportsNobodyAskedForAreDropped();

private:
    QByteArray node(const char* name) const { return QFile::encodeName(temp_->filePath(name)); }
    fake_hidapi::Device& plug(const char* name);
    // The tracker over a fresh controller; waits until it holds a device when `held`.
    void start(bool held = true);

    std::optional<QTemporaryDir> temp_;
    HidapiController* controller_ = nullptr; // owned by the tracker
    std::unique_ptr<HidTracker> tracker_;
    std::unique_ptr<DeviceTransfer> transfer_;
};

void HidapiBackendTest::init() {
    temp_.emplace();
    fake_hidapi::reset();
    // No serial port of the machine takes part when a load looks beyond USB.
    QVERIFY(QDir(temp_->path()).mkdir(QStringLiteral("ports")));
    for (int n = 1; n <= 100; ++n)
        QVERIFY(QFile::link(temp_->filePath(QStringLiteral("no-such-tty")),
                            temp_->filePath(QStringLiteral("ports/COM%1").arg(n))));
}

void HidapiBackendTest::cleanup() {
    transfer_.reset();
    tracker_.reset();
    QCOMPARE(fake_hidapi::openHandles(), 0);
    QVERIFY2(!fake_hidapi::callsOverlapped(), "two hidapi calls on one device at once");
    temp_.reset();
}

fake_hidapi::Device& HidapiBackendTest::plug(const char* name) {
    // The node itself (the gateway locks it) and its report descriptor in sysfs.
    QFile nodeFile(temp_->filePath(QLatin1String(name)));
    nodeFile.open(QIODevice::WriteOnly);
    const QString descriptor =
        temp_->filePath(QStringLiteral("sys/class/hidraw/%1/device/").arg(QLatin1String(name)));
    QDir().mkpath(descriptor);
    QFile file(descriptor + QStringLiteral("report_descriptor"));
    file.open(QIODevice::WriteOnly);
    file.write(kDescriptor);
    return fake_hidapi::plug(node(name), kDeviceVendorId, kDeviceProductId);
}

void HidapiBackendTest::start(bool held) {
    auto controller = std::make_unique<HidapiController>(nullptr, temp_->filePath("sys"));
    controller_ = controller.get();
    tracker_ = std::make_unique<HidTracker>(std::move(controller));
    transfer_ = std::make_unique<DeviceTransfer>(*tracker_, temp_->path() + QLatin1Char('/'));
    if (held)
        QTRY_VERIFY(tracker_->current() != nullptr);
}

void HidapiBackendTest::loadsAndReadsBackWithTheDescribedReportLength() {
    fake_hidapi::plug(node("hidraw2"), 0x1234, 0x5678); // someone else's device: left alone
    fake_hidapi::Device& device = plug("hidraw3");
    start();
    QCOMPARE(tracker_->current()->productString(), QStringLiteral("Fake device"));

    QCOMPARE(transfer_->loadDevice(kLines), QByteArray(zl::kReplyDone));
    QCOMPARE(device.model.records().size(), 2);
    const QList<QByteArray> sent = fake_hidapi::outputReports(node("hidraw3"));
    QVERIFY(!sent.isEmpty());
    for (const QByteArray& report : sent)
        QCOMPARE(report.size(), 33);
    QVERIFY(fake_hidapi::outputReports(node("hidraw2")).isEmpty());

    QList<QByteArray> texts;
    transfer_->readDevice(&texts); // the texts are the outcome; the gateway makes the reply
    QCOMPARE(texts, (QList<QByteArray>{kLines[0], kLines[2]}));
}

void HidapiBackendTest::aDevicePulledOutAndBackUnderTheSameNodeIsTakenAgain() {
    plug("hidraw3");
    start();
    // Out and back in between two enumerations: the node looks the same, the handle is dead.
    fake_hidapi::unplug(node("hidraw3"));
    fake_hidapi::Device& again = fake_hidapi::replug(node("hidraw3"));
    QCOMPARE(transfer_->loadDevice(kLines), QByteArray(zl::kReplyWriteFailed));
    // The failure counted as a removal; the next enumeration finds it again.
    QTRY_VERIFY(tracker_->current() != nullptr);
    QCOMPARE(fake_hidapi::opens(node("hidraw3")), 2);
    QCOMPARE(transfer_->loadDevice(kLines), QByteArray(zl::kReplyDone));
    QCOMPARE(again.model.records().size(), 2);

    // Pulled out while idle: the enumeration tells.
    fake_hidapi::unplug(node("hidraw3"));
    QTRY_VERIFY(tracker_->current() == nullptr);
}

void HidapiBackendTest::aDeviceThisUserMayNotOpenIsNamed() {
    plug("hidraw3").openErrno = EACCES;
    start(false);
    QTest::qWait(2 * HidapiController::kScanIntervalMs);
    QVERIFY(tracker_->current() == nullptr);
    QVERIFY(tracker_->deniedDevice());
    QCOMPARE(transfer_->loadDevice(kLines), QByteArray(zl::kReplyNotPermitted));
    QList<QByteArray> texts;
    QCOMPARE(transfer_->readDevice(&texts), QByteArray(zl::kReplyNotPermitted));

    // Once the device rule is in place, the next request takes it without a new plug-in.
    fake_hidapi::replug(node("hidraw3"));
    QCOMPARE(transfer_->loadDevice(kLines), QByteArray(zl::kReplyDone));
}

void HidapiBackendTest::aWriteThatFailsHalfWayCountsAsRemoval() {
    fake_hidapi::Device& device = plug("hidraw3");
    start();
    QSignalSpy changed(tracker_.get(), &HidTracker::currentChanged);
    device.writesBeforeFailure = 5; // the count, the clear and three words
    QCOMPARE(transfer_->loadDevice(kLines), QByteArray(zl::kReplyWriteFailed));
    QVERIFY(!changed.isEmpty());
    QTRY_VERIFY(tracker_->current() != nullptr); // the node is still there: taken again
}

void HidapiBackendTest::reportsNobodyAskedForAreDropped() {
    fake_hidapi::Device& device = plug("hidraw3");
    device.model.setMemory(0, QByteArray::fromHex("fe0200ff4142")); // one record
    start();
    // A report that would read as a count of 99, sent before anybody asked.
    fake_hidapi::sendUnasked(node("hidraw3"), QByteArray::fromHex("010863"));
    QTest::qWait(50);
    QCOMPARE(transfer_->hidCount(), 1);
}

QTEST_GUILESS_MAIN(HidapiBackendTest)
#include "gateway_hidapi_test.moc"
