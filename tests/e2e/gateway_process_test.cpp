// The real Gateway process on loopback: requests and replies, the presence channel, and how
// it starts, refuses to start and stops.
#include "link/gateway_log.h"
#include "link/link_protocol.h"
#include "link/presence.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QNetworkDatagram>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <csignal>
#include <memory>
#include <optional>
#include <vector>

#include <signal.h>

namespace zl = zorvane::link;

namespace {

// Binding to port 0 lets the system pick a free UDP port on loopback. The probe socket is closed
// when it goes out of scope, which releases the port so the gateway can bind it.
quint16 freeUdpPort() {
    QUdpSocket probe;
    if (!probe.bind(QHostAddress::LocalHost, 0))
        qFatal("no free UDP port");
    return probe.localPort();
}

// Sends `request` as one datagram and returns the one reply, which must come from the link
// port; an empty optional when none came.
std::optional<QByteArray> request(quint16 port, const QByteArray& name) {
    // The reply is sent back to the address and port the request came from, so a socket bound to
    // its own ephemeral port is needed to receive it.
    QUdpSocket socket;
    if (!socket.bind(QHostAddress::LocalHost, 0))
        return std::nullopt;
    socket.writeDatagram(name, QHostAddress::LocalHost, port);
    if (!socket.waitForReadyRead(5000))
        return std::nullopt;
    const QNetworkDatagram reply = socket.receiveDatagram();
    // A datagram from any other port counts as no reply, so the test fails instead of accepting an
    // answer from the wrong endpoint.
    if (reply.senderPort() != port)
        return std::nullopt;
    return reply.data();
}

} // namespace

// Each test case starts Gateway processes against a fresh temporary folder. The tests then use the
// UDP port and the presence channel in that folder to check replies, startup and shutdown.
class GatewayProcessTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void repliesToEveryRequest_data();
    void repliesToEveryRequest();
    void answersRequestsSentBackToBack();
    void createsWorkspaceAndClosesOnRequest();
    void killedGatewayLeavesStaleSocketThatNextOneReplaces();
    void secondGatewayOnSameWorkspaceIsRefused();
    void portHeldByAnotherSocketLeavesTheLocalChannel();
    void terminationSignalQuitsCleanly_data();
    void terminationSignalQuitsCleanly();

private:
    QProcess& startGateway(quint16 port);
    bool waitUntilServing(const QProcess& gateway);
    // The gateway receives temp_ through the `temp` environment variable, and its workspace is
    // that folder plus "/zorvane5/".
    QString workspace() const { return temp_->path() + QStringLiteral("/zorvane5/"); }
    QString presenceFile() const { return zl::presencePath(workspace()); }

    // Holding the folder in an optional lets init create a new one for every test and cleanup
    // delete it.
    std::optional<QTemporaryDir> temp_;
    // Each QProcess lives on the heap, so a reference returned by startGateway stays valid when
    // later gateways are pushed onto the vector.
    std::vector<std::unique_ptr<QProcess>> gateways_;
};

void GatewayProcessTest::init() {
    temp_.emplace();
    QVERIFY(temp_->isValid());
}

// Gateways that are still running are killed before the temporary folder is reset, so no process
// is still using the workspace when it is deleted.
void GatewayProcessTest::cleanup() {
    for (auto& gateway : gateways_) {
        if (gateway->state() != QProcess::NotRunning) {
            gateway->kill();
            gateway->waitForFinished(5000);
        }
    }
    gateways_.clear();
    temp_.reset();
}

// The gateway is pointed at this test's folder and port. ZORVANE_DEVICE_EMULATOR is removed, so no
// device is present and device operations answer kReplyNoDevice. If the start fails, the process
// is not Running, and waitUntilServing then returns false.
QProcess& GatewayProcessTest::startGateway(quint16 port) {
    auto gateway = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("temp"), temp_->path());
    env.insert(QStringLiteral("ZORVANE_LINK_PORT"), QString::number(port));
    env.remove(QStringLiteral("ZORVANE_DEVICE_EMULATOR"));
    gateway->setProcessEnvironment(env);
    gateway->start(QStringLiteral(ZORVANE_BINARY_DIR "/Gateway"), {});
    gateway->waitForStarted(5000);
    gateways_.push_back(std::move(gateway));
    return *gateways_.back();
}

// The presence channel opens after the link socket is bound, so once it answers the gateway
// serves requests.
bool GatewayProcessTest::waitUntilServing(const QProcess& gateway) {
    // Polls every 20 ms for up to 10 s. It gives up early if the gateway has exited, for example
    // after refusing to start.
    const QDeadlineTimer deadline(10000);
    while (!zl::gatewayPresent(workspace())) {
        if (gateway.state() != QProcess::Running || deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

// Without an exchange file and without a device.
void GatewayProcessTest::repliesToEveryRequest_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("reply");
    // No exchange file exists, so kFileToDevice fails when reading the file. According to these
    // rows, the other names, including lower-case, CR-terminated and empty ones, are answered with
    // kReplyNoDevice.
    QTest::newRow("FileToDevice") << QByteArray(zl::kFileToDevice)
                                  << QByteArray(zl::kReplyFileReadFailed);
    QTest::newRow("DeviceToFile") << QByteArray(zl::kDeviceToFile)
                                  << QByteArray(zl::kReplyNoDevice);
    QTest::newRow("lower case") << QByteArray("filetodevice") << QByteArray(zl::kReplyNoDevice);
    QTest::newRow("with CR") << QByteArray("FileToDevice\r") << QByteArray(zl::kReplyNoDevice);
    QTest::newRow("empty") << QByteArray() << QByteArray(zl::kReplyNoDevice);
}

void GatewayProcessTest::repliesToEveryRequest() {
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, reply);
    const quint16 port = freeUdpPort();
    QVERIFY(waitUntilServing(startGateway(port)));
    // The same over the UDP link and over the local channel the main program uses.
    QCOMPARE(request(port, name), reply);
    QCOMPARE(zl::requestGateway(workspace(), QString::fromLatin1(name)),
             QString::fromLatin1(reply));
}

void GatewayProcessTest::answersRequestsSentBackToBack() {
    const quint16 port = freeUdpPort();
    QVERIFY(waitUntilServing(startGateway(port)));

    QUdpSocket first;
    QUdpSocket second;
    QVERIFY(first.bind(QHostAddress::LocalHost, 0));
    QVERIFY(second.bind(QHostAddress::LocalHost, 0));
    // All three datagrams are sent before anything is read. The first socket must then receive its
    // two replies in the order the requests were sent.
    first.writeDatagram(zl::kFileToDevice, QHostAddress::LocalHost, port);
    first.writeDatagram(zl::kDeviceToFile, QHostAddress::LocalHost, port);
    second.writeDatagram(zl::kFileToDevice, QHostAddress::LocalHost, port);

    // Reads until `count` replies have arrived or nothing more comes within 5 s. A reply from
    // another port is recorded as "wrong sender", so the comparison shows it.
    auto collect = [port](QUdpSocket& socket, int count) {
        QList<QByteArray> got;
        while (got.size() < count && socket.waitForReadyRead(5000)) {
            while (socket.hasPendingDatagrams()) {
                const QNetworkDatagram d = socket.receiveDatagram();
                got << (d.senderPort() == port ? d.data() : QByteArray("wrong sender"));
            }
        }
        return got;
    };
    const QByteArray noFile(zl::kReplyFileReadFailed);
    const QByteArray noDevice(zl::kReplyNoDevice);
    QCOMPARE(collect(first, 2), (QList<QByteArray>{noFile, noDevice}));
    QCOMPARE(collect(second, 1), QList<QByteArray>{noFile});
}

void GatewayProcessTest::createsWorkspaceAndClosesOnRequest() {
    // The workspace must not exist yet; otherwise the isDir check below could not show that the
    // gateway created it.
    QVERIFY(!QFileInfo::exists(workspace()));
    const quint16 port = freeUdpPort();
    QProcess& gateway = startGateway(port);
    QVERIFY(waitUntilServing(gateway));
    QVERIFY(QFileInfo(workspace()).isDir());
    QVERIFY(QFileInfo::exists(presenceFile()));

    // closeGateway asks over the presence channel. A clean exit with code 0 must also remove the
    // presence file.
    QVERIFY(zl::closeGateway(workspace()));
    QVERIFY(gateway.waitForFinished(5000));
    QCOMPARE(gateway.exitStatus(), QProcess::NormalExit);
    QCOMPARE(gateway.exitCode(), 0);
    QVERIFY(!QFileInfo::exists(presenceFile()));
    QVERIFY(!zl::gatewayPresent(workspace()));
}

void GatewayProcessTest::killedGatewayLeavesStaleSocketThatNextOneReplaces() {
    const quint16 port = freeUdpPort();
    QProcess& killed = startGateway(port);
    QVERIFY(waitUntilServing(killed));
    // kill() ends the process with no chance to clean up. The presence file stays behind, but
    // nothing answers on it, so gatewayPresent reports false. The next gateway on the same port
    // must still start and serve.
    killed.kill();
    QVERIFY(killed.waitForFinished(5000));

    QVERIFY(QFileInfo::exists(presenceFile()));
    QVERIFY(!zl::gatewayPresent(workspace()));

    QVERIFY(waitUntilServing(startGateway(port)));
    QCOMPARE(request(port, zl::kDeviceToFile), QByteArray(zl::kReplyNoDevice));
}

void GatewayProcessTest::secondGatewayOnSameWorkspaceIsRefused() {
    const quint16 firstPort = freeUdpPort();
    QVERIFY(waitUntilServing(startGateway(firstPort)));

    // Another port, so that the presence channel is what refuses it.
    QProcess& second = startGateway(freeUdpPort());
    QVERIFY(second.waitForFinished(5000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    // A refused start is a normal exit with a nonzero code, and the reason is printed on stderr.
    QVERIFY(second.exitCode() != 0);
    QVERIFY(second.readAllStandardError().contains("another gateway"));

    // The refused gateway must leave the first one present and answering.
    QVERIFY(zl::gatewayPresent(workspace()));
    QCOMPARE(request(firstPort, zl::kDeviceToFile), QByteArray(zl::kReplyNoDevice));
}

void GatewayProcessTest::portHeldByAnotherSocketLeavesTheLocalChannel() {
    // The holder allows sharing, so only an exclusive bind of the gateway is refused.
    QUdpSocket holder;
    QVERIFY(holder.bind(QHostAddress::LocalHost, 0,
                        QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint));
    const quint16 port = holder.localPort();

    // The gateway goes on without UDP and says why in its log.
    QVERIFY(waitUntilServing(startGateway(port)));
    // The log is read again on every retry. QTRY_VERIFY2 retries because the line naming the
    // address and port may be written after the presence channel answers.
    const auto logged = [&] { return zl::lastGatewayLogLine(workspace()); };
    QTRY_VERIFY2(logged().contains(QStringLiteral("127.0.0.1")) &&
                     logged().contains(QString::number(port)),
                 qPrintable(logged()));
    // UDP is lost, but requests over the local channel are still served.
    QCOMPARE(zl::requestGateway(workspace(), QLatin1String(zl::kDeviceToFile)),
             QLatin1String(zl::kReplyNoDevice));
}

void GatewayProcessTest::terminationSignalQuitsCleanly_data() {
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void GatewayProcessTest::terminationSignalQuitsCleanly() {
    QFETCH(int, signalNumber);
    QProcess& gateway = startGateway(freeUdpPort());
    QVERIFY(waitUntilServing(gateway));

    // The signal is sent with ::kill because QProcess::terminate can only send SIGTERM, and SIGINT
    // is tested too. An exit code of 0 and a removed presence file show that the gateway handled
    // the signal rather than dying from it.
    QCOMPARE(::kill(static_cast<pid_t>(gateway.processId()), signalNumber), 0);
    QVERIFY(gateway.waitForFinished(5000));
    QCOMPARE(gateway.exitStatus(), QProcess::NormalExit);
    QCOMPARE(gateway.exitCode(), 0);
    QVERIFY(!QFileInfo::exists(presenceFile()));
}

// Creates a QCoreApplication so that the waits in QTest::qWait and QTRY_* run an event loop.
QTEST_GUILESS_MAIN(GatewayProcessTest)
#include "gateway_process_test.moc"
