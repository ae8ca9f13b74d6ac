// The serial link against emulated devices on pseudo-terminals: the port names, the scan, and
// the commands with their answers.
#include "gateway/serial_link.h"
#include "tools/device-emulator/serial_emulator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using zorvane::emulator::SerialEmulator;
using zorvane::gateway::SerialLink;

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
    QVERIFY(!serial.clear());                           // no port found: no command gets through
}

QTEST_GUILESS_MAIN(SerialLinkTest)
#include "gateway_serial_link_test.moc"
