// The serial link against emulated devices on pseudo-terminals: the port names, the scan, the
// commands with their answers, and how often a whole load opens the port.
#include "gateway/backends/device_controller.h"
#include "gateway/transfer/device_transfer.h"
#include "gateway/transfer/hid_tracker.h"
#include "gateway/transfer/serial_link.h"
#include "link/link_protocol.h"
#include "tools/device-emulator/serial_emulator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/inotify.h>
#include <unistd.h>

#include <memory>
#include <optional>

using zorvane::emulator::SerialEmulator;
using zorvane::gateway::SerialLink;
using namespace zorvane::gateway;

namespace {

// Counts the opens of a device node as the kernel reports them.
class OpenCounter {
public:
    explicit OpenCounter(const QString& node) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        // Closes are watched too: identical events in a row would be merged into one.
        ::inotify_add_watch(fd_, QFile::encodeName(node).constData(), IN_OPEN | IN_CLOSE);
    }
    ~OpenCounter() { ::close(fd_); }
    int opens() {
        alignas(inotify_event) char buffer[4096];
        ssize_t n;
        while ((n = ::read(fd_, buffer, sizeof buffer)) > 0)
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                opens_ += (event->mask & IN_OPEN) ? 1 : 0;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        return opens_;
    }

private:
    int fd_;
    int opens_ = 0;
};

// A machine without a USB device of ours.
class NoHidDevices : public DeviceController {
public:
    QList<HidDeviceInfo> devices() const override { return {}; }
    std::unique_ptr<HidDevice> checkOut(const HidDeviceInfo&, CheckOutFailure*) override {
        return nullptr;
    }
};

} // namespace

class SerialLinkTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void portNames();
    void scanTakesTheFirstAnsweringPort();
    void commandsChangeTheDeviceMemory();
    void brokenAnswerFailsTheCommandOnly();
    void noAnsweringPort();
    void aWholeLoadOpensThePortTwice();

private:
    QString workspace() const { return temp_->path() + QStringLiteral("/"); }
    // Every COMn of the workspace points nowhere, so that the machine's own ports stay out of
    // the scan; `link` gives some of them a device.
    void shadowAllPorts();
    void link(int n, const SerialEmulator& device);

    std::optional<QTemporaryDir> temp_;
};

void SerialLinkTest::init() {
    temp_.emplace();
    QVERIFY(temp_->isValid());
    QVERIFY(QDir(temp_->path()).mkdir(QStringLiteral("ports")));
}

void SerialLinkTest::cleanup() {
    temp_.reset();
}

void SerialLinkTest::shadowAllPorts() {
    for (int n = 1; n <= SerialLink::kLastPort; ++n)
        QVERIFY(QFile::link(temp_->path() + QStringLiteral("/no-such-tty"),
                            workspace() + QStringLiteral("ports/COM%1").arg(n)));
}

void SerialLinkTest::link(int n, const SerialEmulator& device) {
    const QString entry = workspace() + QStringLiteral("ports/COM%1").arg(n);
    QFile::remove(entry);
    QVERIFY(QFile::link(device.slavePath(), entry));
}

void SerialLinkTest::portNames() {
    const QStringList system = {QStringLiteral("/dev/ttyACM0"), QStringLiteral("/dev/ttyS0")};
    QVERIFY(QFile::link(QStringLiteral("/dev/null"), workspace() + QStringLiteral("ports/COM2")));
    QVERIFY(QFile::link(QStringLiteral("/nowhere"), workspace() + QStringLiteral("ports/COM3")));

    QCOMPARE(SerialLink::resolvePort(workspace(), 1, system), QStringLiteral("/dev/ttyACM0"));
    QCOMPARE(SerialLink::resolvePort(workspace(), 2, system), workspace() + "ports/COM2");
    QCOMPARE(SerialLink::resolvePort(workspace(), 3, system), workspace() + "ports/COM3");
    QCOMPARE(SerialLink::resolvePort(workspace(), 4, system), QString());
}

void SerialLinkTest::scanTakesTheFirstAnsweringPort() {
    shadowAllPorts();
    SerialEmulator com3;
    SerialEmulator com5;
    com3.model().product = QStringLiteral("Прибор 3");
    com3.model().serial = QStringLiteral("S3");
    link(3, com3);
    link(5, com5);

    SerialLink serial(workspace());
    QString product;
    QString serialText;
    QVERIFY(serial.scan(&product, &serialText));
    QCOMPARE(serial.portName(), workspace() + "ports/COM3");
    QCOMPARE(product, QStringLiteral("Прибор 3"));
    QCOMPARE(serialText, QStringLiteral("S3"));
    QCOMPARE(com3.commandLog(), (QList<quint8>{0, 1}));
    QVERIFY(com5.commandLog().isEmpty());
}

void SerialLinkTest::commandsChangeTheDeviceMemory() {
    shadowAllPorts();
    SerialEmulator device;
    device.model().setMemory(0, QByteArray(8, 'z'));
    link(7, device);

    SerialLink serial(workspace());
    QString product;
    QString serialText;
    QVERIFY(serial.scan(&product, &serialText));
    QVERIFY(!serial.clear()); // commands need the port opened for them
    QVERIFY(serial.openPort());
    QVERIFY(serial.clear());
    QCOMPARE(device.model().memory(0, 8), QByteArray(8, '\xFF'));
    QVERIFY(serial.writeWord(0, 0x05FE));
    QVERIFY(serial.writeWord(2, 0xFF00));
    QCOMPARE(device.model().memory(0, 4), QByteArray::fromHex("fe0500ff"));
    QVERIFY(serial.readWord(2, 0xFF00));
    QVERIFY(!serial.readWord(2, 0xFF01)); // a word that differs fails
    QCOMPARE(device.commandLog(), (QList<quint8>{0, 1, 11, 13, 13, 12, 12}));
}

void SerialLinkTest::brokenAnswerFailsTheCommandOnly() {
    shadowAllPorts();
    SerialEmulator device;
    link(1, device);
    SerialLink serial(workspace());
    QString product;
    QString serialText;
    QVERIFY(serial.scan(&product, &serialText));
    QVERIFY(serial.openPort());

    device.faults().crcErrors = 1;
    QVERIFY(!serial.writeWord(0, 0x1234)); // stored, but the answer does not check
    QCOMPARE(device.model().wordAt(0), quint16(0x1234));
    QVERIFY(serial.readWord(0, 0x1234)); // the next exchange is not disturbed
}

void SerialLinkTest::noAnsweringPort() {
    shadowAllPorts();
    SerialEmulator mute;
    mute.faults().dropAnswers = -1;
    link(2, mute);
    SerialLink serial(workspace());
    QString product;
    QString serialText;
    QVERIFY(!serial.scan(&product, &serialText));
    QCOMPARE(mute.commandLog(), (QList<quint8>{0, 1})); // asked, then left
    QVERIFY(!serial.openPort());                        // no port found: no command gets through
    QVERIFY(!serial.clear());
}

void SerialLinkTest::aWholeLoadOpensThePortTwice() {
    shadowAllPorts();
    SerialEmulator device;
    link(4, device);
    OpenCounter counter(device.slavePath());
    HidTracker tracker(std::make_unique<NoHidDevices>());
    DeviceTransfer transfer(tracker, workspace());
    // Over serial the frequency texts (the odd lines) go in: 2 records, 20 words written and
    // read back, each its own command.
    const QList<QByteArray> lines{"\x11One\x12...", "\x11One\x12T10/60\x12", "\x11Two\x12...",
                                  "\x11Two\x12T20/60;30\x12"};
    QCOMPARE(transfer.loadDevice(lines), QByteArray(zorvane::link::kReplyDone));
    QCOMPARE(device.model().records().size(), 2);
    // Once for the scan of this port, once for the load.
    QCOMPARE(counter.opens(), 2);
}

QTEST_GUILESS_MAIN(SerialLinkTest)
#include "gateway_serial_link_test.moc"
