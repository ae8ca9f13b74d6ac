// The real Gateway process against a device that answers late, over the window's local channel:
// the notes that tell how far an operation is, the bound that ends it when the device cannot
// keep its pace, the window's Cancel, and what a stopped load leaves on the device.
#include "link/link_protocol.h"
#include "link/presence.h"
#include "link/request_notes.h"
#include "support/emulated_gateway.h"
#include "tools/device-emulator/hid_emulator.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QNetworkDatagram>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

#include <functional>
#include <memory>
#include <optional>

namespace zl = zorvane::link;
using zorvane::emulator::HidEmulator;
using Stage = zl::TransferProgress::Stage;

namespace {

QByteArray record(const QByteArray& data) {
    QByteArray r;
    r.append('\xFE').append(char(data.size() & 0xFF)).append(char(data.size() >> 8)).append('\xFF');
    r += data;
    if (r.size() % 2)
        r.append('\xFF');
    return r;
}

// The complex texts of a load of `count` complexes, each `size` bytes, as the device holds them.
QList<QByteArray> complexTexts(int count, int size = 36) {
    QList<QByteArray> texts;
    for (int i = 0; i < count; ++i)
        texts << QByteArray("complex ") + QByteArray::number(i).rightJustified(3, '0') +
                     QByteArray(size - 11, 'x');
    return texts;
}

// The exchange file that loads them: each complex text with a frequency text after it.
QByteArray exchangeOf(const QList<QByteArray>& texts) {
    QByteArray file;
    for (const QByteArray& text : texts)
        file += text + "\r\nf\r\n";
    return file;
}

// What a request over the local channel brought: its notes in order, and the reply.
struct Watched {
    QString reply;
    QList<zl::TransferProgress> progress;
    QList<zl::DeviceHolds> holds;
    QList<zl::DeviceIdentity> devices;
    QList<QByteArray> unknown;
};

// The device as the emulator names it, in the note that comes once a device was found.
const QList<zl::DeviceIdentity> kEmulator{
    {QStringLiteral("Zorvane device emulator"), QStringLiteral("EMU-0001")}};

} // namespace

class GatewayPaceTest : public QObject, EmulatedGatewayFixture {
    Q_OBJECT
private Q_SLOTS:
    void init() { setUpFixture(); }
    void cleanup() { tearDownFixture(); }

    void aLoadTellsHowFarItIsAndLogsAFewLines();
    void aDeviceThatAnswersLateIsLeftAsItWas();
    void aDeviceThatSlowsDownPartWayHoldsWholeRecordsOnly();
    void cancelStopsTheLoadBetweenTwoCommands_data();
    void cancelStopsTheLoadBetweenTwoCommands();
    void aReadIsStoppedWithoutTouchingTheExchangeFile_data();
    void aReadIsStoppedWithoutTouchingTheExchangeFile();
    void cancelTakesTheWindowsWaitingRequestOnly();

private:
    QByteArray log() const;
    // One request as the window makes it; `onProgress` sees each progress note as it comes.
    Watched request(const char* name,
                    const std::function<void(const zl::TransferProgress&)>& onProgress = {});
    zorvane::emulator::Faults& faults() { return hid_->faults(device_); }
    const QList<quint8>& commands() const { return hid_->commandLog(device_); }
};

QByteArray GatewayPaceTest::log() const {
    QFile file(workspace() + QStringLiteral("gateway.log"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

Watched
GatewayPaceTest::request(const char* name,
                         const std::function<void(const zl::TransferProgress&)>& onProgress) {
    // The emulator is served on this thread while the request waits in the event loop.
    Watched watched;
    watched.reply =
        zl::requestGatewayWatching(workspace(), QLatin1String(name), [&](const QByteArray& note) {
            if (const auto progress = zl::progressNote(note)) {
                watched.progress << *progress;
                if (onProgress)
                    onProgress(*progress);
            } else if (const auto holds = zl::holdsNote(note)) {
                watched.holds << *holds;
            } else if (const auto device = zl::deviceNote(note)) {
                watched.devices << *device;
            } else {
                watched.unknown << note;
            }
        });
    return watched;
}

void GatewayPaceTest::aLoadTellsHowFarItIsAndLogsAFewLines() {
    const QList<QByteArray> texts = complexTexts(10, 200);
    writeExchange(exchangeOf(texts));
    startGateway();
    const Watched load = request(zl::kFileToDevice);
    QCOMPARE(load.reply, QLatin1String(zl::kReplyDone));
    QCOMPARE(hid_->model(device_).records(), texts);
    QVERIFY(load.holds.isEmpty());
    QCOMPARE(load.devices, kEmulator);
    QVERIFY(load.unknown.isEmpty());

    // Every word written, then every block checked: 10 records of 204 bytes, 1,020 words in
    // 64 blocks, the last of 24 bytes.
    QVERIFY(!load.progress.isEmpty());
    QCOMPARE(load.progress.first(), (zl::TransferProgress{Stage::Writing, 0, 1084, 1, 10}));
    QCOMPARE(load.progress.last(), (zl::TransferProgress{Stage::Checking, 1084, 1084, 10, 10}));
    QList<int> written;
    QList<int> checked;
    for (qsizetype i = 0; i < load.progress.size(); ++i) {
        const zl::TransferProgress& p = load.progress[i];
        QCOMPARE(p.total, 1084);
        if (i > 0)
            QVERIFY(p.done > load.progress[i - 1].done);
        (p.stage == Stage::Writing ? written : checked) << p.complex;
        // The checks come after the last write.
        QVERIFY(p.stage == Stage::Checking || p.done <= 1020);
    }
    // Each complex is told of as it is begun, in both passes.
    for (int c = 1; c <= 10; ++c) {
        QVERIFY(written.contains(c));
        QVERIFY(checked.contains(c));
    }

    // The log tells of the load in a few lines, not a line a command.
    QList<QByteArray> lines = log().split('\n');
    lines.removeIf([](const QByteArray& line) { return !line.contains("FileToDevice"); });
    QVERIFY2(lines.size() == 5, log().constData()); // cleared, three quarters, ended
    QVERIFY(lines.first().contains("the device was cleared, 10 records to write"));
    QVERIFY(lines[1].contains("FileToDevice: 25% after"));
    QVERIFY(lines.last().contains("FileToDevice: ended with 1"));

    // The same request over UDP gets its reply alone, as other callers always did.
    QUdpSocket socket;
    QVERIFY(socket.bind(QHostAddress::LocalHost, 0));
    QSignalSpy replied(&socket, &QUdpSocket::readyRead);
    socket.writeDatagram(zl::kFileToDevice, QHostAddress::LocalHost, port_);
    QVERIFY(replied.wait(30000));
    QCOMPARE(socket.receiveDatagram().data(), QByteArray(zl::kReplyDone));
    QVERIFY(!socket.hasPendingDatagrams());
}

void GatewayPaceTest::aDeviceThatAnswersLateIsLeftAsItWas() {
    // A full load: 255 records of 256 bytes, 65,280 bytes, to a device 600 ms late on every
    // answer, which would take hours.
    const QList<QByteArray> texts = complexTexts(255, 252);
    writeExchange(exchangeOf(texts));
    hid_->model(device_).setMemory(0, record("kept"));
    startGateway();
    faults().lateAnswerMs = 600;

    const Watched load = request(zl::kFileToDevice);
    QCOMPARE(load.reply, QLatin1String(zl::kReplyTooSlow));
    QCOMPARE(load.holds, QList<zl::DeviceHolds>{zl::DeviceHolds{}});
    QVERIFY(load.progress.isEmpty());
    // The device was asked for its count, twice, and never cleared.
    QCOMPARE(commands(), (QList<quint8>{8, 8}));
    QCOMPARE(hid_->model(device_).records(), QList<QByteArray>{"kept"});
    QVERIFY(log().contains("FileToDevice: stopped: the device answers too slowly"));
    QVERIFY(log().contains("FileToDevice: ended with TooSlow"));

    // The next request is not held up behind it; UDP callers get the code they know for it.
    QUdpSocket socket;
    QVERIFY(socket.bind(QHostAddress::LocalHost, 0));
    QSignalSpy replied(&socket, &QUdpSocket::readyRead);
    socket.writeDatagram(zl::kFileToDevice, QHostAddress::LocalHost, port_);
    QVERIFY(replied.wait(30000));
    QCOMPARE(socket.receiveDatagram().data(), QByteArray(zl::kReplyWriteFailed));
}

void GatewayPaceTest::aDeviceThatSlowsDownPartWayHoldsWholeRecordsOnly() {
    // 40 records of 256 bytes: the first 30 go at full speed, far ahead of the pace; then the
    // device answers 600 ms late. The lead it had earned must not keep the load running.
    const QList<QByteArray> texts = complexTexts(40, 252);
    writeExchange(exchangeOf(texts));
    startGateway();
    qsizetype atSlowDown = -1;
    const Watched load = request(zl::kFileToDevice, [&](const zl::TransferProgress& p) {
        if (atSlowDown < 0 && p.stage == Stage::Writing && p.complex == 31) {
            atSlowDown = commands().size();
            faults().lateAnswerMs = 600;
        }
    });
    QVERIFY(atSlowDown > 3000);
    QCOMPARE(load.reply, QLatin1String(zl::kReplyTooSlow));
    // Stopped within a stall's grace of late answers (5 s: some 20 commands at 600 ms), not
    // after the minutes of them the fast stretch's lead would buy (hundreds).
    QVERIFY2(
        commands().size() - atSlowDown < 60,
        qPrintable(
            QStringLiteral("%1 commands after the slow-down").arg(commands().size() - atSlowDown)));
    QCOMPARE(load.holds.size(), 1);
    const zl::DeviceHolds held = load.holds.first();
    QVERIFY(held.changed);
    QCOMPARE(held.complexes, 40);
    // What the gateway says the device holds is what it holds: whole records, in order.
    QVERIFY2(held.whole >= 29 && held.whole < 40, qPrintable(QString::number(held.whole)));
    QCOMPARE(hid_->model(device_).records(), texts.first(held.whole));
    QVERIFY(log().contains("FileToDevice: stopped: the device answers too slowly"));
}

void GatewayPaceTest::cancelStopsTheLoadBetweenTwoCommands_data() {
    QTest::addColumn<Stage>("stage");
    QTest::addColumn<int>("whole"); // records the device holds after it
    QTest::newRow("writing") << Stage::Writing << 3;
    QTest::newRow("checking") << Stage::Checking << 10;
}

void GatewayPaceTest::cancelStopsTheLoadBetweenTwoCommands() {
    QFETCH(Stage, stage);
    QFETCH(int, whole);
    const QList<QByteArray> texts = complexTexts(10);
    writeExchange(exchangeOf(texts));
    hid_->model(device_).setMemory(0, record("kept"));
    startGateway();
    QVERIFY(!zl::cancelGatewayRequest(workspace())); // nothing to stop
    faults().lateAnswerMs = 5;
    qsizetype atCancel = -1;
    const Watched load = request(zl::kFileToDevice, [&](const zl::TransferProgress& p) {
        if (atCancel < 0 && p.stage == stage && p.complex == 4) {
            QVERIFY(zl::cancelGatewayRequest(workspace()));
            atCancel = commands().size();
        }
    });
    QVERIFY(atCancel > 0);
    QCOMPARE(load.reply, QLatin1String(zl::kReplyCanceled));
    // The command under way is answered; no other is sent.
    QVERIFY2(commands().size() <= atCancel + 1,
             qPrintable(QStringLiteral("%1 then %2").arg(atCancel).arg(commands().size())));
    QCOMPARE(load.holds.size(), 1);
    QCOMPARE(load.holds.first(), (zl::DeviceHolds{true, whole, 10}));
    QCOMPARE(hid_->model(device_).records(), texts.first(whole));
    QVERIFY(log().contains("FileToDevice: stopped as the window asked"));

    // The cancel was for that load only: the next one runs to its end.
    faults().lateAnswerMs = 0;
    QCOMPARE(request(zl::kFileToDevice).reply, QLatin1String(zl::kReplyDone));
    QCOMPARE(hid_->model(device_).records(), texts);
}

void GatewayPaceTest::aReadIsStoppedWithoutTouchingTheExchangeFile_data() {
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("reply");
    QTest::newRow("canceled") << true << QString::fromLatin1(zl::kReplyCanceled);
    QTest::newRow("too slow") << false << QString::fromLatin1(zl::kReplyTooSlow);
}

void GatewayPaceTest::aReadIsStoppedWithoutTouchingTheExchangeFile() {
    QFETCH(bool, cancel);
    QFETCH(QString, reply);
    QByteArray memory;
    for (const QByteArray& text : complexTexts(10, 200))
        memory += record(text);
    hid_->model(device_).setMemory(0, memory);
    writeExchange("previous\r\n");
    startGateway();
    faults().lateAnswerMs = 5;
    bool acted = false;
    const Watched read = request(zl::kDeviceToFile, [&](const zl::TransferProgress& p) {
        QCOMPARE(p.stage, Stage::Reading);
        QCOMPARE(p.complexes, 10);
        if (!acted && p.complex == 4) {
            acted = true;
            if (cancel)
                QVERIFY(zl::cancelGatewayRequest(workspace()));
            else // late, but within a command's wait: every block is still its own
                faults().lateAnswerMs = 300;
        }
    });
    QVERIFY(acted);
    QCOMPARE(read.reply, reply);
    QVERIFY(read.holds.isEmpty()); // a read changes nothing on the device
    QCOMPARE(read.devices, kEmulator);
    QCOMPARE(readExchange(), QByteArray("previous\r\n"));
}

void GatewayPaceTest::cancelTakesTheWindowsWaitingRequestOnly() {
    const QList<QByteArray> texts = complexTexts(20);
    writeExchange(exchangeOf(texts));
    startGateway();
    faults().lateAnswerMs = 5; // about 2 s for the whole load
    // Another caller's load runs; the window's waits behind it.
    QUdpSocket socket;
    QVERIFY(socket.bind(QHostAddress::LocalHost, 0));
    socket.writeDatagram(zl::kFileToDevice, QHostAddress::LocalHost, port_);
    QTRY_VERIFY(commands().size() > 10);
    // Asked until the window's request has reached the gateway ("nothing to stop" before),
    // while the gateway answers nothing of it yet.
    bool asked = false;
    QTimer asking;
    connect(&asking, &QTimer::timeout, this, [&] {
        asked = zl::cancelGatewayRequest(workspace());
        if (asked)
            asking.stop();
    });
    asking.start(100);
    const Watched mine = request(zl::kFileToDevice);
    QVERIFY(asked);
    QCOMPARE(mine.reply, QLatin1String(zl::kReplyCanceled));
    QCOMPARE(mine.holds, QList<zl::DeviceHolds>{zl::DeviceHolds{}});
    QVERIFY(mine.progress.isEmpty());
    // Answered at once, not after the load it waited behind, which goes on to its end.
    QVERIFY(!socket.hasPendingDatagrams());
    QSignalSpy replied(&socket, &QUdpSocket::readyRead);
    QVERIFY(socket.hasPendingDatagrams() || replied.wait(30000));
    QCOMPARE(socket.receiveDatagram().data(), QByteArray(zl::kReplyDone));
    QCOMPARE(hid_->model(device_).records(), texts);
}

QTEST_GUILESS_MAIN(GatewayPaceTest)
#include "gateway_pace_test.moc"
