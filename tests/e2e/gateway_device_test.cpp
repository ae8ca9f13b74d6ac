// The real Gateway process with emulated devices: the HID device through the emulator socket,
// the serial device on a pseudo-terminal found by the port scan, requests over UDP on loopback.
#include "link/exchange_file.h"
#include "link/gateway_log.h"
#include "link/link_protocol.h"
#include "link/presence.h"
#include "support/emulated_gateway.h"
#include "tools/device-emulator/hid_emulator.h"
#include "tools/device-emulator/serial_emulator.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QNetworkDatagram>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <sys/resource.h>

#include <atomic>
#include <csignal>
#include <memory>
#include <optional>
#include <thread>

namespace zl = zorvane::link;
using zorvane::emulator::HidEmulator;
using zorvane::emulator::SerialEmulator;

namespace {

// Device texts as the main program writes them: field ends as U+0012, UTF-8.
const QByteArray kMorningComplex = "\x11\xD0\xA3\xD1\x82\xD1\x80\xD0\xBE?\xE2\x98\xBA\x12"
                                   "2\x12"
                                   "1\x12\x11L1\x12"
                                   "105;5\x12T727.5/180;880;\x12";
const QByteArray kMorningFrequencies = "\x11\xD0\xA3\xD1\x82\xD1\x80\xD0\xBE\x12T727.5/180;880\x12";
const QByteArray kEveningComplex = "\x11"
                                   "Evening\x12"
                                   "1\x12"
                                   "1\x12\x11L2\x12"
                                   "10001;0\x12"
                                   "T20/60;\x12";
const QByteArray kEveningFrequencies = "\x11"
                                       "Evening\x12T20/60\x12";

// The same texts as the device holds them: Windows-1251, NUL field ends, without the '?' and
// the character the code page lacks.
#define BYTES(literal) QByteArray(literal, sizeof(literal) - 1)
const QByteArray kMorningComplexData = BYTES("\x11\xD3\xF2\xF0\xEE\0"
                                             "2\0"
                                             "1\0\x11L1\0"
                                             "105;5\0"
                                             "T727.5/180;880;\0");
const QByteArray kMorningFrequenciesData = BYTES("\x11\xD3\xF2\xF0\xEE\0T727.5/180;880\0");
const QByteArray kEveningComplexData = BYTES("\x11"
                                             "Evening\0"
                                             "1\0"
                                             "1\0\x11L2\0"
                                             "10001;0\0"
                                             "T20/60;\0");
const QByteArray kEveningFrequenciesData = BYTES("\x11"
                                                 "Evening\0T20/60\0");

QByteArray record(const QByteArray& data) {
    QByteArray r;
    r.append('\xFE').append(char(data.size() & 0xFF)).append(char(data.size() >> 8)).append('\xFF');
    r += data;
    if (r.size() % 2)
        r.append('\xFF');
    return r;
}

QByteArray exchangeFile() {
    return "\xEF\xBB\xBF" + kMorningComplex + "\r\n" + kMorningFrequencies + "\r\n" +
           kEveningComplex + "\r\n" + kEveningFrequencies + "\r\n";
}

// What the gateway writes after reading both complexes back: UTF-8, no byte-order mark.
const QByteArray kReadBack = "\x11\xD0\xA3\xD1\x82\xD1\x80\xD0\xBE\x12"
                             "2\x12"
                             "1\x12\x11L1\x12"
                             "105;5\x12T727.5/180;880;\x12\r\n" +
                             kEveningComplex + "\r\n";

} // namespace

class GatewayDeviceTest : public QObject, EmulatedGatewayFixture {
    Q_OBJECT
private Q_SLOTS:
    void init() { setUpFixture(); }
    void cleanup() { tearDownFixture(); }

    void loadsEvenLinesOverHidAndReadsThemBack();
    void loadsOddLinesOverSerial();
    void noDevice_data();
    void noDevice();
    void emptyOrUnreadableDeviceLeavesTheFileAlone_data();
    void emptyOrUnreadableDeviceLeavesTheFileAlone();
    void unplugDuringWriteThenReplug();
    void unpluggingAnIdleDeviceKeepsTheOneInUse();
    void aWordReadBackOtherwiseIsWrittenAgain_data();
    void aWordReadBackOtherwiseIsWrittenAgain();
    void readBrokenOffKeepsTheFile_data();
    void readBrokenOffKeepsTheFile();
    void droppedAndLateAnswersAreWaitedFor();
    void exchangeFileFailures();
    void aFullDiskLeavesTheFileAsItWas();
    void loadLimits_data();
    void loadLimits();
    void requestsBackToBackAreAnsweredInOrder();
    void malformedOperations();

private:
    QByteArray request(const QByteArray& name, int timeoutMs = 60000);
    // The same over the local channel, as the main program asks; the emulator is served
    // meanwhile.
    QByteArray localRequest(const QByteArray& name);
};

QByteArray GatewayDeviceTest::request(const QByteArray& name, int timeoutMs) {
    QUdpSocket socket;
    if (!socket.bind(QHostAddress::LocalHost, 0))
        return "<no socket>";
    QSignalSpy replied(&socket, &QUdpSocket::readyRead);
    socket.writeDatagram(name, QHostAddress::LocalHost, port_);
    if (!replied.wait(timeoutMs))
        return "<no reply>";
    const QNetworkDatagram reply = socket.receiveDatagram();
    return reply.senderPort() == port_ ? reply.data() : QByteArray("<wrong sender>");
}

QByteArray GatewayDeviceTest::localRequest(const QByteArray& name) {
    std::atomic<bool> done = false;
    QString reply;
    std::thread asking([&] {
        reply = zl::requestGateway(workspace(), QString::fromLatin1(name));
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done.load(); }, 60000))
        gateway_->kill(); // which ends the wait
    asking.join();
    return reply.toLatin1();
}

void GatewayDeviceTest::loadsEvenLinesOverHidAndReadsThemBack() {
    SerialEmulator serial; // present, but HID comes first
    QFile::remove(workspace() + QStringLiteral("ports/COM3"));
    QVERIFY(QFile::link(serial.slavePath(), workspace() + QStringLiteral("ports/COM3")));
    writeExchange(exchangeFile());
    startGateway();

    QCOMPARE(request(zl::kFileToDevice), QByteArray(zl::kReplyDone));
    QCOMPARE(hid_->model(device_).records(),
             (QList<QByteArray>{kMorningComplexData, kEveningComplexData}));
    const QByteArray records = record(kMorningComplexData) + record(kEveningComplexData);
    QCOMPARE(hid_->model(device_).memory(0, records.size() + 2), records + "\xFF\xFF");
    QVERIFY(serial.commandLog().isEmpty());

    QFile::remove(exchangePath());
    QCOMPARE(request(zl::kDeviceToFile), QByteArray(zl::kReplyDone));
    QCOMPARE(readExchange(), kReadBack);
}

void GatewayDeviceTest::loadsOddLinesOverSerial() {
    SerialEmulator serial;
    QFile::remove(workspace() + QStringLiteral("ports/COM4"));
    QVERIFY(QFile::link(serial.slavePath(), workspace() + QStringLiteral("ports/COM4")));
    hid_->unplug(device_);
    writeExchange(exchangeFile());
    startGateway(false);

    QCOMPARE(request(zl::kFileToDevice), QByteArray(zl::kReplyDone));
    QCOMPARE(serial.model().records(),
             (QList<QByteArray>{kMorningFrequenciesData, kEveningFrequenciesData}));
    // A serial device has no block read: every word written is read back on its own.
    const qsizetype words =
        (record(kMorningFrequenciesData) + record(kEveningFrequenciesData)).size() / 2;
    QCOMPARE(serial.commandLog().count(13), words);
    QCOMPARE(serial.commandLog().count(12), words);
    // Reading back needs HID.
    QCOMPARE(request(zl::kDeviceToFile), QByteArray(zl::kReplyNoDevice));
}

void GatewayDeviceTest::noDevice_data() {
    QTest::addColumn<QByteArray>("operation");
    QTest::newRow("FileToDevice") << QByteArray(zl::kFileToDevice);
    QTest::newRow("DeviceToFile") << QByteArray(zl::kDeviceToFile);
}

void GatewayDeviceTest::noDevice() {
    QFETCH(QByteArray, operation);
    hid_->unplug(device_);
    writeExchange(exchangeFile());
    startGateway(false);
    QCOMPARE(request(operation), QByteArray(zl::kReplyNoDevice));
    QCOMPARE(readExchange(), exchangeFile());
}

void GatewayDeviceTest::emptyOrUnreadableDeviceLeavesTheFileAlone_data() {
    QTest::addColumn<QByteArray>("memory");
    QTest::addColumn<int>("count"); // what the device's count says; -1: the records it finds
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("erased") << QByteArray() << -1 << QByteArray(zl::kReplyDeviceEmpty);
    QTest::newRow("records without text")
        << record("") + record("") << -1 << QByteArray(zl::kReplyMemoryUnreadable);
    QTest::newRow("a count above the records")
        << record("one") << 2 << QByteArray(zl::kReplyMemoryUnreadable);
    QTest::newRow("a record past the end of memory")
        << QByteArray("\xFE\xFE\xFF\xFF", 4) << 1 << QByteArray(zl::kReplyMemoryUnreadable);
}

void GatewayDeviceTest::emptyOrUnreadableDeviceLeavesTheFileAlone() {
    QFETCH(QByteArray, memory);
    QFETCH(int, count);
    QFETCH(QByteArray, reply);
    hid_->model(device_).setMemory(0, memory);
    if (count >= 0)
        hid_->faults(device_).countAnswer = quint8(count);
    writeExchange("previous\r\n");
    startGateway();
    // The window learns which it is; callers of the UDP link get the code they always got.
    QCOMPARE(localRequest(zl::kDeviceToFile), reply);
    QCOMPARE(request(zl::kDeviceToFile), QByteArray(zl::kReplyNoDevice));
    QCOMPARE(readExchange(), QByteArray("previous\r\n"));
}

void GatewayDeviceTest::unplugDuringWriteThenReplug() {
    writeExchange(exchangeFile());
    startGateway();
    hid_->faults(device_).unplugAfter = 5; // the count, the clear and three words
    QCOMPARE(request(zl::kFileToDevice), QByteArray(zl::kReplyWriteFailed));
    // The record's first word, its mark, goes last: the device holds no part of a record.
    const QByteArray first = record(kMorningComplexData);
    QCOMPARE(hid_->model(device_).memory(0, 10), "\xFF\xFF" + first.mid(2, 6) + "\xFF\xFF");
    QVERIFY(hid_->model(device_).records().isEmpty());
    QCOMPARE(hid_->commandLog(device_), (QList<quint8>{8, 11, 13, 13, 13}));

    hid_->plug(device_);
    QTRY_VERIFY(hid_->isOpen(device_));
    QCOMPARE(request(zl::kFileToDevice), QByteArray(zl::kReplyDone));
    QCOMPARE(hid_->model(device_).records(),
             (QList<QByteArray>{kMorningComplexData, kEveningComplexData}));
}

void GatewayDeviceTest::unpluggingAnIdleDeviceKeepsTheOneInUse() {
    const quint32 second = hid_->addDevice();
    writeExchange(exchangeFile());
    startGateway();
    QTRY_VERIFY(hid_->isOpen(device_) || hid_->isOpen(second));
    const quint32 used = hid_->isOpen(device_) ? device_ : second;
    const quint32 idle = used == device_ ? second : device_;
    hid_->faults(used).lateAnswerMs = 1; // a write that lasts

    QUdpSocket socket;
    QVERIFY(socket.bind(QHostAddress::LocalHost, 0));
    QSignalSpy replied(&socket, &QUdpSocket::readyRead);
    socket.writeDatagram(zl::kFileToDevice, QHostAddress::LocalHost, port_);
    QTRY_VERIFY(hid_->commandLog(used).count(13) >= 5);
    hid_->unplug(idle);
    QVERIFY(replied.size() > 0 || replied.wait(60000));
    QCOMPARE(socket.receiveDatagram().data(), QByteArray(zl::kReplyDone));
    QCOMPARE(hid_->model(used).records(),
             (QList<QByteArray>{kMorningComplexData, kEveningComplexData}));
}

void GatewayDeviceTest::aWordReadBackOtherwiseIsWrittenAgain_data() {
    QTest::addColumn<int>("address"); // of the word not stored; -1: the last word loaded
    QTest::addColumn<int>("lostWrites");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("blockReads"); // of the three blocks loaded, and again
    QTest::addColumn<int>("rewrites");
    // The first write of a word is the load's, each check after it is a read of its block; a
    // word is checked at most ten times. A failed check ends the load.
    const QByteArray done(zl::kReplyDone), failed(zl::kReplyVerifyFailed);
    QTest::newRow("stored when written again") << 6 << 1 << done << 4 << 1;
    QTest::newRow("stored at the tenth check") << 6 << 9 << done << 12 << 9;
    QTest::newRow("still otherwise at the tenth check") << 6 << 10 << failed << 10 << 9;
    QTest::newRow("never stored") << 6 << -1 << failed << 10 << 9;
    QTest::newRow("in the last block, a short one") << -1 << 2 << done << 5 << 2;
}

void GatewayDeviceTest::aWordReadBackOtherwiseIsWrittenAgain() {
    QFETCH(int, address);
    QFETCH(int, lostWrites);
    QFETCH(QByteArray, reply);
    QFETCH(int, blockReads);
    QFETCH(int, rewrites);
    // 78 bytes: blocks at 0, 32 and 64, the last with 14 bytes of the load.
    const QByteArray loaded = record(kMorningComplexData) + record(kEveningComplexData);
    QCOMPARE(loaded.size(), 78);
    const qsizetype words = loaded.size() / 2;
    if (address < 0)
        address = int(loaded.size()) - 2;
    writeExchange(exchangeFile());
    startGateway();
    hid_->faults(device_).wrongWordAt = quint16(address);
    hid_->faults(device_).wrongWordWrites = lostWrites;
    // Past the load the last block reads what the load did not write; it is not the load's.
    connect(hid_.get(), &HidEmulator::commandReceived, this,
            [this, end = int(loaded.size())](quint32, quint8 command) {
                if (command == 11) // just cleared
                    hid_->model(device_).setMemory(end, QByteArray(18, 'z'));
            });

    QCOMPARE(request(zl::kFileToDevice), reply);
    const QList<quint8>& log = hid_->commandLog(device_);
    // Every word is written before the blocks are read back, and no word is read on its own.
    QCOMPARE(log.indexOf(14), 2 + words);
    QCOMPARE(log.count(12), 0);
    // Only the word that differs is written again, before each new read of its block.
    QCOMPARE(log.count(14), blockReads);
    QCOMPARE(log.count(13), words + rewrites);
    QFile gatewayLog(zl::gatewayLogPath(workspace()));
    QVERIFY(gatewayLog.open(QIODevice::ReadOnly));
    QVERIFY(gatewayLog.readAll().contains(QByteArray::number(rewrites) +
                                          " word(s) read back otherwise were written again"));
    if (reply == zl::kReplyDone) {
        QCOMPARE(hid_->model(device_).memory(0, loaded.size()), loaded);
        QCOMPARE(hid_->model(device_).records(),
                 (QList<QByteArray>{kMorningComplexData, kEveningComplexData}));
    }
}

void GatewayDeviceTest::readBrokenOffKeepsTheFile_data() {
    QTest::addColumn<QList<QByteArray>>("records");
    QTest::addColumn<int>("blocksBeforeUnplug");
    QTest::addColumn<bool>("local");
    // The first record takes 64 bytes, so it is complete after two blocks.
    const QList<QByteArray> two{QByteArray(60, 'a'), QByteArray(40, 'b')};
    QTest::newRow("before any record") << two << 1 << false;
    QTest::newRow("after the first record") << two << 2 << false;
    // A full list of 255 complexes of 250 bytes (2,000 blocks), cut off after 600 commands.
    QList<QByteArray> full;
    for (int i = 0; i < 255; ++i)
        full << QByteArray(250, char('a' + i % 26));
    QTest::newRow("255 records, UDP") << full << 599 << false;
    QTest::newRow("255 records, local channel") << full << 599 << true;
}

void GatewayDeviceTest::readBrokenOffKeepsTheFile() {
    QFETCH(QList<QByteArray>, records);
    QFETCH(int, blocksBeforeUnplug);
    QFETCH(bool, local);
    QByteArray memory;
    for (const QByteArray& data : records)
        memory += record(data);
    hid_->model(device_).setMemory(0, memory);
    writeExchange("previous\r\n");
    startGateway();
    hid_->faults(device_).unplugAfter = 1 + blocksBeforeUnplug; // count, then the blocks
    QCOMPARE(local ? localRequest(zl::kDeviceToFile) : request(zl::kDeviceToFile),
             QByteArray(zl::kReplyReadFailed));
    QCOMPARE(readExchange(), QByteArray("previous\r\n"));
    QVERIFY(zl::lastGatewayLogLine(workspace()).contains(zl::kReplyReadFailed));
}

void GatewayDeviceTest::droppedAndLateAnswersAreWaitedFor() {
    writeExchange(exchangeFile());
    startGateway();
    auto& faults = hid_->faults(device_);
    faults.dropSkip = 3;
    faults.dropAnswers = 1; // one write goes unanswered and is tried again
    faults.lateAnswerMs = 2;
    QCOMPARE(request(zl::kFileToDevice), QByteArray(zl::kReplyDone));
    QCOMPARE(hid_->model(device_).records(),
             (QList<QByteArray>{kMorningComplexData, kEveningComplexData}));
    const QList<quint8>& log = hid_->commandLog(device_);
    QCOMPARE(log.count(13),
             (record(kMorningComplexData) + record(kEveningComplexData)).size() / 2 + 1);
}

void GatewayDeviceTest::aFullDiskLeavesTheFileAsItWas() {
    // 40 records of 250 bytes: more than the disk takes.
    QByteArray memory;
    for (int i = 0; i < 40; ++i)
        memory += record(QByteArray(250, 'x'));
    hid_->model(device_).setMemory(0, memory);
    const QByteArray previous = QByteArray(3000, 'p') + "\r\n";
    writeExchange(previous);
    startGateway(true, 4096);
    QCOMPARE(request(zl::kDeviceToFile), QByteArray(zl::kReplyFileWriteFailed));
    QCOMPARE(readExchange(), previous);
    // Nothing half written is left beside it.
    QCOMPARE(QDir(workspace()).entryList({QStringLiteral("stream.ini*")}, QDir::Files),
             QStringList{QStringLiteral("stream.ini")});
}

void GatewayDeviceTest::exchangeFileFailures() {
    startGateway();
    QCOMPARE(request(zl::kFileToDevice), QByteArray(zl::kReplyFileReadFailed));
    QVERIFY(hid_->commandLog(device_).isEmpty());

    hid_->model(device_).setMemory(0, record("x"));
    QVERIFY(QDir(workspace()).mkdir(QStringLiteral("stream.ini"))); // cannot be a file now
    QCOMPARE(request(zl::kDeviceToFile), QByteArray(zl::kReplyFileWriteFailed));
}

void GatewayDeviceTest::loadLimits_data() {
    QTest::addColumn<QByteArray>("exchange");
    QTest::addColumn<bool>("fits");
    // Complexes of one small record each: the device counts to 255.
    const auto complexes = [](int n) {
        QByteArray lines;
        for (int i = 0; i < n; ++i)
            lines += "c" + QByteArray::number(i) + "\r\nf\r\n";
        return lines;
    };
    QTest::newRow("254 complexes") << complexes(254) << true;
    QTest::newRow("255 complexes") << complexes(255) << true;
    QTest::newRow("256 complexes") << complexes(256) << false;
    // Two records, the second of 32,768 bytes; the first a word under, at or over the rest of
    // the 65,536 bytes the memory holds.
    const auto bytes = [](int first) {
        return QByteArray(first - 4, 'x') + "\r\n-\r\n" + QByteArray(32764, 'y') + "\r\n";
    };
    QTest::newRow("65,534 bytes") << bytes(32766) << true;
    QTest::newRow("65,536 bytes") << bytes(32768) << true;
    QTest::newRow("65,538 bytes") << bytes(32770) << false;
}

void GatewayDeviceTest::loadLimits() {
    QFETCH(QByteArray, exchange);
    QFETCH(bool, fits);
    hid_->model(device_).setMemory(0, record("kept"));
    writeExchange(exchange);
    startGateway();
    QList<QByteArray> expected;
    for (qsizetype i = 0; i < zl::splitExchangeLines(exchange).size(); i += 2)
        expected << zl::splitExchangeLines(exchange).at(i);
    if (fits) {
        QCOMPARE(request(zl::kFileToDevice), QByteArray(zl::kReplyDone));
        QCOMPARE(hid_->model(device_).records(), expected);
    } else {
        // Refused before the device is cleared: it keeps what it held.
        QCOMPARE(request(zl::kFileToDevice), QByteArray(zl::kReplyWriteFailed));
        QVERIFY(hid_->commandLog(device_).isEmpty());
        QCOMPARE(hid_->model(device_).records(), QList<QByteArray>{"kept"});
    }
}

void GatewayDeviceTest::requestsBackToBackAreAnsweredInOrder() {
    writeExchange(exchangeFile());
    startGateway();
    hid_->faults(device_).lateAnswerMs = 1; // every command waits in the event loop

    QUdpSocket socket;
    QVERIFY(socket.bind(QHostAddress::LocalHost, 0));
    QSignalSpy replied(&socket, &QUdpSocket::readyRead);
    socket.writeDatagram(zl::kFileToDevice, QHostAddress::LocalHost, port_);
    socket.writeDatagram(zl::kDeviceToFile, QHostAddress::LocalHost, port_);
    QList<QByteArray> replies;
    while (replies.size() < 2 && (socket.hasPendingDatagrams() || replied.wait(30000)))
        while (socket.hasPendingDatagrams())
            replies << socket.receiveDatagram().data();
    QCOMPARE(replies, (QList<QByteArray>{zl::kReplyDone, zl::kReplyDone}));

    // The read (its count first) began only after the load's last read-back: the count, the
    // clear, 39 words and 3 blocks.
    const QList<quint8>& log = hid_->commandLog(device_);
    QCOMPARE(log.lastIndexOf(8), 2 + 39 + 3);
    QCOMPARE(log.at(log.lastIndexOf(8) - 1), quint8(14));
    QCOMPARE(readExchange(), kReadBack);
}

void GatewayDeviceTest::malformedOperations() {
    writeExchange(exchangeFile());
    startGateway();
    for (const QByteArray& name : {QByteArray("filetodevice"), QByteArray("FileToDevice\r\n"),
                                   QByteArray("DeviceToFile\r"), QByteArray()})
        QCOMPARE(request(name), QByteArray(zl::kReplyNoDevice));
    QCOMPARE(localRequest("fileToDevice"), QByteArray(zl::kReplyNoDevice));
    QVERIFY(hid_->commandLog(device_).isEmpty());
    // The log tells what was asked, its line ends shown.
    QFile log(zl::gatewayLogPath(workspace()));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray logged = log.readAll();
    QVERIFY2(logged.contains("unknown operation \"filetodevice\" answered with 8902"),
             logged.constData());
    // At most one line a second: the rest is counted into the next.
    QTest::qWait(1100);
    localRequest("\x01");
    QVERIFY2(zl::lastGatewayLogLine(workspace())
                 .startsWith(QStringLiteral("unknown operation \"?\" answered with 8902 (and ")),
             qPrintable(zl::lastGatewayLogLine(workspace())));
}

QTEST_GUILESS_MAIN(GatewayDeviceTest)
#include "gateway_device_test.moc"
