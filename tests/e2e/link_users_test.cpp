// Two users on one machine: each user's main program reaches only its own gateway, the
// gateway needs no privilege, and datagrams of another user change nothing. The real Gateway
// runs with emulated devices; the other user's processes are this test binary and the Gateway
// started under a second uid with setpriv. Runs as root (as CI does) and is skipped otherwise.
#include "link/gateway_log.h"
#include "link/link_protocol.h"
#include "link/presence.h"
#include "link/workspace.h"
#include "support/two_user_lists.h"
#include "tools/device-emulator/hid_emulator.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QNetworkDatagram>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>

namespace zl = zorvane::link;
using zorvane::emulator::HidEmulator;

using two_users::exchangeFile;
using two_users::kOtherUser;
using two_users::readBack;

namespace {

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

// One user's side: a workspace of its own, an emulated device, and its gateway.
struct UserSide {
    uint uid = 0;
    QString temp;      // the folder `temp` names
    QString workspace; // temp + "/zorvane5/"
    HidEmulator emulator;
    quint32 device = 0;
    std::unique_ptr<QProcess> gateway;

    QString exchange() const { return zl::exchangeFilePath(workspace); }
};

} // namespace

class LinkUsersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void aNormalUserWritesAndReadsBackWithoutAnyPortSetting();
    void datagramsOfAnotherUserChangeNothing();
    void twoUsersAtOnce();
    void aUdpFloodDoesNotKeepTheReplyAway();
    void theOwnersDatagramIsAnsweredAfterABurst();
    void aLocalConnectionOfAnotherUserIsCutOff();

private:
    // A user's side with its device plugged; the gateway not started yet.
    std::unique_ptr<UserSide> prepare(uint uid);
    void startGateway(UserSide& side, const QString& linkPort = {});
    // This test binary in one of its helper modes, as `uid`; waits for it and gives its output.
    QProcess* helper(uint uid, const QStringList& arguments, const QString& temp);
    QByteArray finish(QProcess* process, int timeoutMs = 60000);
    QByteArray request(UserSide& side, const char* operation) {
        return finish(
            helper(side.uid, {QStringLiteral("--request"), QLatin1String(operation)}, side.temp));
    }
    void writeExchange(UserSide& side, const QByteArray& bytes);

    std::unique_ptr<QTemporaryDir> root_;
    std::vector<std::unique_ptr<UserSide>> sides_;
    std::vector<std::unique_ptr<QProcess>> helpers_;
};

void LinkUsersTest::initTestCase() {
    if (::getuid() != 0)
        QSKIP("switching to a second user needs root");
    QProcess probe;
    probe.start(QStringLiteral("setpriv"),
                {QStringLiteral("--reuid=%1").arg(kOtherUser),
                 QStringLiteral("--regid=%1").arg(kOtherUser), QStringLiteral("--clear-groups"),
                 QStringLiteral("test"), QStringLiteral("-x"),
                 QStringLiteral(ZORVANE_BINARY_DIR "/Gateway")});
    if (!probe.waitForFinished(10000) || probe.exitCode() != 0)
        QSKIP("another user cannot run the build's programs here (setpriv or permissions)");
}

void LinkUsersTest::init() {
    root_ = std::make_unique<QTemporaryDir>();
    QVERIFY(root_->isValid());
    // Each user's folder sits below; both must be able to pass through this one.
    QVERIFY(::chmod(QFile::encodeName(root_->path()).constData(), 0755) == 0);
}

void LinkUsersTest::cleanup() {
    for (auto& p : helpers_)
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(5000);
        }
    helpers_.clear();
    for (auto& side : sides_)
        if (side->gateway && side->gateway->state() != QProcess::NotRunning) {
            side->gateway->terminate();
            if (!side->gateway->waitForFinished(5000))
                side->gateway->kill();
        }
    sides_.clear();
    root_.reset();
}

std::unique_ptr<UserSide> LinkUsersTest::prepare(uint uid) {
    auto side = std::make_unique<UserSide>();
    side->uid = uid;
    side->temp = root_->path() + QStringLiteral("/user%1").arg(uid);
    side->workspace = side->temp + QStringLiteral("/zorvane5/");
    QDir().mkpath(side->temp);
    const QByteArray temp = QFile::encodeName(side->temp);
    if (::chown(temp.constData(), uid, uid) != 0 || ::chmod(temp.constData(), 0700) != 0)
        qFatal("cannot hand the folder to the user");
    const QString socket = root_->path() + QStringLiteral("/emulator%1").arg(uid);
    if (!side->emulator.listen(socket))
        qFatal("emulator");
    // The emulator runs as root here; the user's gateway must reach it.
    ::chmod(QFile::encodeName(socket).constData(), 0666);
    side->device = side->emulator.addDevice();
    return side;
}

void LinkUsersTest::startGateway(UserSide& side, const QString& linkPort) {
    side.gateway = std::make_unique<QProcess>();
    side.gateway->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("temp"), side.temp);
    env.insert(QStringLiteral("ZORVANE_DEVICE_EMULATOR"), side.emulator.socketPath());
    if (linkPort.isEmpty())
        env.remove(QStringLiteral("ZORVANE_LINK_PORT"));
    else
        env.insert(QStringLiteral("ZORVANE_LINK_PORT"), linkPort);
    side.gateway->setProcessEnvironment(env);
    if (side.uid == 0)
        side.gateway->start(QStringLiteral(ZORVANE_BINARY_DIR "/Gateway"), {});
    else
        side.gateway->start(
            QStringLiteral("setpriv"),
            {QStringLiteral("--reuid=%1").arg(side.uid), QStringLiteral("--regid=%1").arg(side.uid),
             QStringLiteral("--clear-groups"), QStringLiteral(ZORVANE_BINARY_DIR "/Gateway")});
    QVERIFY(side.gateway->waitForStarted(5000));
    // Its device list comes from the emulator served here, so the loop must run meanwhile.
    QTRY_VERIFY_WITH_TIMEOUT(side.emulator.isOpen(side.device), 10000);
}

QProcess* LinkUsersTest::helper(uint uid, const QStringList& arguments, const QString& temp) {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("temp"), temp);
    process->setProcessEnvironment(env);
    const QString self = QCoreApplication::applicationFilePath();
    if (uid == 0)
        process->start(self, arguments);
    else
        process->start(QStringLiteral("setpriv"),
                       QStringList{QStringLiteral("--reuid=%1").arg(uid),
                                   QStringLiteral("--regid=%1").arg(uid),
                                   QStringLiteral("--clear-groups"), self} +
                           arguments);
    process->waitForStarted(5000);
    helpers_.push_back(std::move(process));
    return helpers_.back().get();
}

QByteArray LinkUsersTest::finish(QProcess* process, int timeoutMs) {
    // The emulators live in this process: keep serving them while the helper works.
    QDeadlineTimer deadline(timeoutMs);
    while (process->state() != QProcess::NotRunning && !deadline.hasExpired())
        QTest::qWait(10);
    return process->readAllStandardOutput().trimmed();
}

void LinkUsersTest::writeExchange(UserSide& side, const QByteArray& bytes) {
    QFile file(side.exchange());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    QVERIFY(::chown(QFile::encodeName(side.exchange()).constData(), side.uid, side.uid) == 0);
}

void LinkUsersTest::aNormalUserWritesAndReadsBackWithoutAnyPortSetting() {
    sides_.push_back(prepare(kOtherUser));
    UserSide& user = *sides_.back();
    startGateway(user); // port 7, which a user may not bind on most systems

    writeExchange(user, exchangeFile("Morning"));
    QCOMPARE(request(user, zl::kFileToDevice), QByteArray(zl::kReplyDone));
    QCOMPARE(user.emulator.model(user.device).records().size(), 1);
    QFile::remove(user.exchange());
    QCOMPARE(request(user, zl::kDeviceToFile), QByteArray(zl::kReplyDone));
    QCOMPARE(contents(user.exchange()), readBack("Morning"));
    QCOMPARE(QFileInfo(user.workspace).ownerId(), kOtherUser);
}

void LinkUsersTest::datagramsOfAnotherUserChangeNothing() {
    sides_.push_back(prepare(0));
    UserSide& owner = *sides_.back();
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    const QString port = QString::number(probe.localPort());
    probe.close();
    startGateway(owner, port);
    writeExchange(owner, exchangeFile("Mine"));
    QCOMPARE(request(owner, zl::kFileToDevice), QByteArray(zl::kReplyDone));

    const QByteArray memory = owner.emulator.model(owner.device).memory();
    const qsizetype commands = owner.emulator.commandLog(owner.device).size();
    writeExchange(owner, "kept as it is\r\n");
    for (const char* operation : {zl::kFileToDevice, zl::kDeviceToFile})
        QCOMPARE(finish(helper(kOtherUser,
                               {QStringLiteral("--datagram"), port, QLatin1String(operation)},
                               owner.temp)),
                 QByteArray("<no reply>"));
    QCOMPARE(owner.emulator.model(owner.device).memory(), memory);
    QCOMPARE(owner.emulator.commandLog(owner.device).size(), commands);
    QCOMPARE(contents(owner.exchange()), QByteArray("kept as it is\r\n"));
    QVERIFY(zl::lastGatewayLogLine(owner.workspace).contains(QStringLiteral("dropped")));

    // The owner's own datagram is served.
    QCOMPARE(
        finish(helper(0, {QStringLiteral("--datagram"), port, QLatin1String(zl::kDeviceToFile)},
                      owner.temp)),
        QByteArray(zl::kReplyDone));
    QCOMPARE(contents(owner.exchange()), readBack("Mine"));
}

void LinkUsersTest::twoUsersAtOnce() {
    sides_.push_back(prepare(0));
    sides_.push_back(prepare(kOtherUser));
    UserSide& first = *sides_[0];
    UserSide& second = *sides_[1];
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    const QString port = QString::number(probe.localPort());
    probe.close();
    // Both ask for the same UDP port: the second goes on without it.
    startGateway(first, port);
    startGateway(second, port);
    writeExchange(first, exchangeFile("First"));
    writeExchange(second, exchangeFile("Second"));

    QProcess* a =
        helper(0, {QStringLiteral("--request"), QLatin1String(zl::kFileToDevice)}, first.temp);
    QProcess* b = helper(
        kOtherUser, {QStringLiteral("--request"), QLatin1String(zl::kFileToDevice)}, second.temp);
    QCOMPARE(finish(a), QByteArray(zl::kReplyDone));
    QCOMPARE(finish(b), QByteArray(zl::kReplyDone));
    for (UserSide* side : {&first, &second}) {
        QFile::remove(side->exchange());
        QCOMPARE(request(*side, zl::kDeviceToFile), QByteArray(zl::kReplyDone));
        QCOMPARE(contents(side->exchange()), readBack(side == &first ? "First" : "Second"));
    }
}

void LinkUsersTest::aUdpFloodDoesNotKeepTheReplyAway() {
    sides_.push_back(prepare(0));
    UserSide& user = *sides_.back();
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    const quint16 port = probe.localPort();
    probe.close();
    startGateway(user, QString::number(port));
    // A write that lasts: every answer of the device comes a little late.
    user.emulator.faults(user.device).lateAnswerMs = 2;
    writeExchange(user, exchangeFile(QByteArray(200, 'x')));

    // Datagrams of another user and junk of this user's own, as fast as they go.
    QProcess* foreign =
        helper(kOtherUser, {QStringLiteral("--flood"), QString::number(port)}, user.temp);
    std::atomic<bool> flooding{true};
    std::thread own([&] {
        QUdpSocket socket;
        while (flooding)
            socket.writeDatagram("junk", QHostAddress::LocalHost, port);
    });
    const QByteArray reply = request(user, zl::kFileToDevice);
    flooding = false;
    own.join();
    foreign->kill();
    QCOMPARE(reply, QByteArray(zl::kReplyDone));
    QCOMPARE(user.emulator.model(user.device).records().size(), 1);
}

void LinkUsersTest::theOwnersDatagramIsAnsweredAfterABurst() {
    sides_.push_back(prepare(0));
    UserSide& owner = *sides_.back();
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    const QString port = QString::number(probe.localPort());
    probe.close();
    startGateway(owner, port);
    writeExchange(owner, exchangeFile("Mine"));
    QCOMPARE(request(owner, zl::kFileToDevice), QByteArray(zl::kReplyDone));

    // More datagrams at once than the gateway takes in one turn, and more than its socket
    // holds: it must come back for the rest, and for what comes after.
    QCOMPARE(finish(helper(kOtherUser, {QStringLiteral("--burst"), port, QStringLiteral("1000")},
                           owner.temp)),
             QByteArray("sent 1000"));
    QCOMPARE(
        finish(helper(0, {QStringLiteral("--datagram"), port, QLatin1String(zl::kDeviceToFile)},
                      owner.temp)),
        QByteArray(zl::kReplyDone));
    QCOMPARE(contents(owner.exchange()), readBack("Mine"));
}

void LinkUsersTest::aLocalConnectionOfAnotherUserIsCutOff() {
    sides_.push_back(prepare(kOtherUser));
    UserSide& user = *sides_.back();
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    const QString port = QString::number(probe.localPort());
    probe.close();
    startGateway(user, port);
    writeExchange(user, exchangeFile("Theirs"));

    // Root passes the folder's mode, so only the gateway's look at its peer keeps it out.
    QLocalSocket intruder;
    QSignalSpy cut(&intruder, &QLocalSocket::disconnected);
    intruder.connectToServer(zl::presencePath(user.workspace));
    QVERIFY(intruder.waitForConnected(5000));
    intruder.write(QByteArray(zl::kFileToDevice) + '\n');
    QVERIFY(cut.size() > 0 || cut.wait(10000));
    QCOMPARE(intruder.readAll(), QByteArray());
    QVERIFY(user.emulator.commandLog(user.device).isEmpty());
    // Read here as root: the programs' own reading takes only a log of the user who runs them.
    QTRY_VERIFY(contents(zl::gatewayLogPath(user.workspace))
                    .contains("dropped a local connection of another user"));

    // Nor does root's own client ask a gateway of another user.
    QCOMPARE(zl::requestGateway(user.workspace, QLatin1String(zl::kFileToDevice)),
             QLatin1String(zl::kReplyLinkFailed));
    QVERIFY(user.emulator.commandLog(user.device).isEmpty());
    // The user's own request is served.
    QCOMPARE(request(user, zl::kFileToDevice), QByteArray(zl::kReplyDone));
}

// Helper modes, run as one user or the other:
//   --request <operation>       one request over the local channel; prints the reply
//   --datagram <port> <request> one datagram; prints the reply, or "<no reply>" after 2 s
//   --flood <port>              datagrams until killed
//   --burst <port> <count>      that many datagrams at once; prints "sent <count>"
int main(int argc, char* argv[]) {
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "--request" && argc == 3) {
        QCoreApplication app(argc, argv);
        std::printf("%s\n", qPrintable(zl::requestGateway(zl::workspaceFolder(),
                                                          QString::fromLatin1(argv[2]))));
        return 0;
    }
    if (mode == "--datagram" && argc == 4) {
        QCoreApplication app(argc, argv);
        QUdpSocket socket;
        socket.bind(QHostAddress::LocalHost, 0);
        socket.writeDatagram(argv[3], QHostAddress::LocalHost, quint16(atoi(argv[2])));
        std::printf("%s\n", socket.waitForReadyRead(2000)
                                ? socket.receiveDatagram().data().constData()
                                : "<no reply>");
        return 0;
    }
    if (mode == "--burst" && argc == 4) {
        QCoreApplication app(argc, argv);
        QUdpSocket socket;
        const int count = atoi(argv[3]);
        int sent = 0;
        for (int i = 0; i < count; ++i)
            sent += socket.writeDatagram(zl::kDeviceToFile, QHostAddress::LocalHost,
                                         quint16(atoi(argv[2]))) > 0;
        std::printf("sent %d\n", sent);
        return 0;
    }
    if (mode == "--flood" && argc == 3) {
        QCoreApplication app(argc, argv);
        QUdpSocket socket;
        for (;;)
            socket.writeDatagram(zl::kFileToDevice, QHostAddress::LocalHost,
                                 quint16(atoi(argv[2])));
    }
    QCoreApplication app(argc, argv);
    LinkUsersTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "link_users_test.moc"
