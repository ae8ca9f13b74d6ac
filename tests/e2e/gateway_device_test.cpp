// The real Gateway process with emulated devices: the HID device through the emulator socket,
// the serial device on a pseudo-terminal found by the port scan, requests over UDP on loopback.
#include "link/link_protocol.h"
#include "link/presence.h"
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

#include <memory>
#include <optional>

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

quint16 freeUdpPort() {
    QUdpSocket probe;
    if (!probe.bind(QHostAddress::LocalHost, 0))
        qFatal("no free UDP port");
    return probe.localPort();
}

} // namespace

class GatewayDeviceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void loadsEvenLinesOverHidAndReadsThemBack();
    void loadsOddLinesOverSerial();
    void noDevice_data();
    void noDevice();
    void emptyDeviceLeavesTheFileAlone();
    void unplugDuringWriteThenReplug();
    void wrongWordFailsTheVerify();
    void failingBlockRead_data();
    void failingBlockRead();
    void droppedAndLateAnswersAreWaitedFor();
    void exchangeFileFailures();
    void loadThatDoesNotFitIsRefusedBeforeClearing_data();
    void loadThatDoesNotFitIsRefusedBeforeClearing();
    void fullDeviceIsLoaded();
    void requestsBackToBackAreAnsweredInOrder();
    void malformedOperations();

private:
    QString workspace() const { return temp_->path() + QStringLiteral("/zorvane5/"); }
    QString exchangePath() const { return workspace() + QStringLiteral("stream.ini"); }
    void writeExchange(const QByteArray& bytes);
    QByteArray readExchange() const;
    // Starts the gateway; with `plugged` it waits until the gateway holds the HID device.
    void startGateway(bool plugged = true);
    QByteArray request(const QByteArray& name, int timeoutMs = 60000);

    std::optional<QTemporaryDir> temp_;
    std::unique_ptr<HidEmulator> hid_;
    quint32 device_ = 0;
    std::unique_ptr<QProcess> gateway_;
    quint16 port_ = 0;
};

void GatewayDeviceTest::init() {
    temp_.emplace();
    QVERIFY(temp_->isValid());
    QVERIFY(QDir().mkpath(workspace() + QStringLiteral("ports")));
    // No machine port takes part: every COMn of the workspace points nowhere until a test
    // links one to an emulated device.
    for (int n = 1; n <= 100; ++n)
        QVERIFY(QFile::link(temp_->path() + QStringLiteral("/no-such-tty"),
                            workspace() + QStringLiteral("ports/COM%1").arg(n)));
    hid_ = std::make_unique<HidEmulator>();
    QString error;
    QVERIFY2(hid_->listen(temp_->path() + QStringLiteral("/emulator"), &error), qPrintable(error));
    device_ = hid_->addDevice();
}

void GatewayDeviceTest::cleanup() {
    if (gateway_ && gateway_->state() != QProcess::NotRunning) {
        gateway_->kill();
        gateway_->waitForFinished(5000);
    }
    gateway_.reset();
    hid_.reset();
    temp_.reset();
}

void GatewayDeviceTest::writeExchange(const QByteArray& bytes) {
    QFile file(exchangePath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray GatewayDeviceTest::readExchange() const {
    QFile file(exchangePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

void GatewayDeviceTest::startGateway(bool plugged) {
    port_ = freeUdpPort();
    gateway_ = std::make_unique<QProcess>();
    gateway_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("temp"), temp_->path());
    env.insert(QStringLiteral("ZORVANE_LINK_PORT"), QString::number(port_));
    env.insert(QStringLiteral("ZORVANE_DEVICE_EMULATOR"), hid_->socketPath());
    gateway_->setProcessEnvironment(env);
    gateway_->start(QStringLiteral(ZORVANE_BINARY_DIR "/Gateway"), {});
    QVERIFY(gateway_->waitForStarted(5000));
    // The presence channel opens once the link is bound. The emulator keeps being served
    // meanwhile, as the gateway takes the device list when it starts.
    const QDeadlineTimer deadline(10000);
    while (!zl::gatewayPresent(workspace())) {
        QVERIFY(gateway_->state() == QProcess::Running && !deadline.hasExpired());
        QTest::qWait(10);
    }
    if (plugged)
        QTRY_VERIFY(hid_->isOpen(device_));
}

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

void GatewayDeviceTest::emptyDeviceLeavesTheFileAlone() {
    writeExchange("previous\r\n");
    startGateway();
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

void GatewayDeviceTest::wrongWordFailsTheVerify() {
    writeExchange(exchangeFile());
    startGateway();
    hid_->faults(device_).wrongWordAt = 6;
    QCOMPARE(request(zl::kFileToDevice), QByteArray(zl::kReplyVerifyFailed));
    // Every word was written before the read-back pass found the one that was not stored.
    const QList<quint8>& log = hid_->commandLog(device_);
    const qsizetype words = (record(kMorningComplexData) + record(kEveningComplexData)).size() / 2;
    QCOMPARE(log.count(13), words);
    QCOMPARE(log.count(12), 3 + 10); // three good words, then ten tries of the fourth
}

void GatewayDeviceTest::failingBlockRead_data() {
    QTest::addColumn<int>("blocksBeforeUnplug");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("file");
    // The first record takes 64 bytes, so it is complete after two blocks.
    QTest::newRow("before any record")
        << 1 << QByteArray(zl::kReplyReadFailed) << QByteArray("previous\r\n");
    QTest::newRow("after the first record")
        << 2 << QByteArray(zl::kReplyDone) << QByteArray(QByteArray(60, 'a') + "\r\n");
}

void GatewayDeviceTest::failingBlockRead() {
    QFETCH(int, blocksBeforeUnplug);
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, file);
    hid_->model(device_).setMemory(0, record(QByteArray(60, 'a')) + record(QByteArray(40, 'b')));
    writeExchange("previous\r\n");
    startGateway();
    hid_->faults(device_).unplugAfter = 1 + blocksBeforeUnplug; // count, then the blocks
    QCOMPARE(request(zl::kDeviceToFile), reply);
    QCOMPARE(readExchange(), file);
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

void GatewayDeviceTest::exchangeFileFailures() {
    startGateway();
    QCOMPARE(request(zl::kFileToDevice), QByteArray(zl::kReplyFileReadFailed));
    QVERIFY(hid_->commandLog(device_).isEmpty());

    hid_->model(device_).setMemory(0, record("x"));
    QVERIFY(QDir(workspace()).mkdir(QStringLiteral("stream.ini"))); // cannot be a file now
    QCOMPARE(request(zl::kDeviceToFile), QByteArray(zl::kReplyFileWriteFailed));
}

void GatewayDeviceTest::loadThatDoesNotFitIsRefusedBeforeClearing_data() {
    QTest::addColumn<QByteArray>("exchange");
    // Records of 32,768 and 32,770 bytes: one word more than the memory holds.
    QTest::newRow("64 KiB and a word")
        << QByteArray(QByteArray(32764, 'x') + "\r\n-\r\n" + QByteArray(32766, 'y') + "\r\n");
    // 256 small records: the device counts to 255.
    QByteArray many;
    for (int i = 0; i < 256; ++i)
        many += "c" + QByteArray::number(i) + "\r\nf\r\n";
    QTest::newRow("256 complexes") << many;
}

void GatewayDeviceTest::loadThatDoesNotFitIsRefusedBeforeClearing() {
    QFETCH(QByteArray, exchange);
    const QByteArray before = record("kept");
    hid_->model(device_).setMemory(0, before);
    writeExchange(exchange);
    startGateway();
    QCOMPARE(request(zl::kFileToDevice), QByteArray(zl::kReplyWriteFailed));
    QVERIFY(hid_->commandLog(device_).isEmpty());
    QCOMPARE(hid_->model(device_).records(), QList<QByteArray>{"kept"});
}

void GatewayDeviceTest::fullDeviceIsLoaded() {
    // Two records of 32,768 bytes fill the memory to its last word.
    const QByteArray line(32764, 'x');
    writeExchange(line + "\r\n-\r\n" + line + "\r\n");
    startGateway();
    QCOMPARE(request(zl::kFileToDevice), QByteArray(zl::kReplyDone));
    QCOMPARE(hid_->model(device_).records(), (QList<QByteArray>{line, line}));
    QCOMPARE(hid_->model(device_).memory(65532, 4), QByteArray(4, 'x'));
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

    // The read (its count first) began only after the load's last read-back.
    const QList<quint8>& log = hid_->commandLog(device_);
    QCOMPARE(log.lastIndexOf(8), log.lastIndexOf(12) + 1);
    QCOMPARE(readExchange(), kReadBack);
}

void GatewayDeviceTest::malformedOperations() {
    writeExchange(exchangeFile());
    startGateway();
    for (const QByteArray& name : {QByteArray("filetodevice"), QByteArray("FileToDevice\r\n"),
                                   QByteArray("DeviceToFile\r"), QByteArray()})
        QCOMPARE(request(name), QByteArray(zl::kReplyNoDevice));
    QVERIFY(hid_->commandLog(device_).isEmpty());
}

QTEST_GUILESS_MAIN(GatewayDeviceTest)
#include "gateway_device_test.moc"
