// The gateway's local channel. The client against a scripted stand-in: no gateway at all, a
// reply taken whole, a gateway that goes away while a request waits, one that answers nonsense,
// and one that never answers a close; and the gateway's end when a client hangs up while its
// request runs.
#include "link/link_protocol.h"
#include "link/presence.h"
#include "link/request_notes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <thread>

namespace zl = zorvane::link;

namespace {

// A descriptor closed on scope exit.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    void reset() {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

// The gateway's local channel as a listening socket; `serve` gets each connection in turn.
class StandIn {
public:
    StandIn(const QString& workspace, std::function<void(int client)> serve, int connections = 1)
        : listener_(listenAt(zl::presencePath(workspace))) {
        thread_ = std::thread([this, serve, connections] {
            for (int i = 0; i < connections; ++i) {
                Fd client(::accept(listener_.fd, nullptr, nullptr));
                serve(client.fd);
            }
        });
    }
    ~StandIn() { thread_.join(); }

    // The request line the client sent, without its line end.
    static QByteArray readLine(int fd) {
        QByteArray line;
        char c = 0;
        while (::recv(fd, &c, 1, 0) == 1 && c != '\n')
            line += c;
        return line;
    }
    static void send(int fd, const QByteArray& bytes) {
        ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL);
    }

private:
    static int listenAt(const QString& file) {
        const QByteArray path = QFile::encodeName(file);
        ::unlink(path.constData());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        qstrncpy(a.sun_path, path.constData(), sizeof a.sun_path);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0)
            qFatal("stand-in");
        return fd;
    }

    Fd listener_;
    std::thread thread_;
};

} // namespace

class LinkPresenceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        QVERIFY(temp_.isValid());
        workspace_ = temp_.path() + QLatin1Char('/');
    }

    void noGatewayIsRefusedAtOnce() {
        const auto nothingAnswers = [this] {
            QVERIFY(!zl::gatewayPresent(workspace_));
            QVERIFY(!zl::closeGateway(workspace_));
            QCOMPARE(zl::requestGateway(workspace_, QLatin1String(zl::kFileToDevice)),
                     QLatin1String(zl::kReplyLinkFailed));
        };
        nothingAnswers();
        // A channel left behind by a gateway that was killed is no gateway either.
        {
            StandIn gone(
                workspace_, [](int) {}, 0);
        }
        nothingAnswers();
    }

    void aListeningGatewayIsPresentAndAskedNothing() {
        QByteArray sent = "<nothing>";
        {
            StandIn gateway(workspace_, [&](int client) { sent = StandIn::readLine(client); });
            QVERIFY(zl::gatewayPresent(workspace_));
        }
        QCOMPARE(sent, QByteArray()); // connected, and hung up without a line
    }

    void closeIsAnsweredOrGivenUpInTime() {
        QByteArray asked;
        {
            StandIn gateway(workspace_, [&](int client) {
                asked = StandIn::readLine(client);
                StandIn::send(client, "closed\n");
            });
            QVERIFY(zl::closeGateway(workspace_));
        }
        QCOMPARE(asked, QByteArray("close"));

        // A gateway that takes the line and never answers is given up on after the time-out,
        // long before it lets go.
        std::atomic<bool> heldOn = false;
        StandIn stuck(workspace_, [&](int client) {
            StandIn::readLine(client);
            std::this_thread::sleep_for(std::chrono::seconds(3));
            heldOn = true;
        });
        QVERIFY(!zl::closeGateway(workspace_, 200));
        QVERIFY(!heldOn.load());
    }

    void replyIsTakenWhole() {
        QByteArray asked;
        {
            StandIn gateway(workspace_, [&](int client) {
                asked = StandIn::readLine(client);
                // The reply comes in pieces, its line end last.
                StandIn::send(client, "358");
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                StandIn::send(client, "85\n");
            });
            QCOMPARE(zl::requestGateway(workspace_, QLatin1String(zl::kDeviceToFile)),
                     QStringLiteral("35885"));
        }
        QCOMPARE(asked, QByteArray(zl::kDeviceToFile)); // the bare name, byte for byte
    }

    void gatewayGoingAwayEndsTheWait() {
        StandIn gateway(workspace_, [](int client) {
            StandIn::readLine(client);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            // Killed before it answered: the connection closes.
        });
        QCOMPARE(zl::requestGateway(workspace_, QLatin1String(zl::kFileToDevice)),
                 QLatin1String(zl::kReplyLinkFailed));
    }

    void nonsenseIsNoReply() {
        StandIn gateway(workspace_, [](int client) {
            StandIn::readLine(client);
            StandIn::send(client, QByteArray(9000, 'x')); // no line end in sight
        });
        QCOMPARE(zl::requestGateway(workspace_, QLatin1String(zl::kFileToDevice)),
                 QLatin1String(zl::kReplyLinkFailed));
    }

    void eachRequestHasItsOwnConnection() {
        // A late answer to a request that was given up can never be read by the next one.
        StandIn gateway(
            workspace_,
            [](int client) {
                const QByteArray name = StandIn::readLine(client);
                StandIn::send(client, name == zl::kFileToDevice ? "8906\n" : "1\n");
            },
            2);
        QCOMPARE(zl::requestGateway(workspace_, QLatin1String(zl::kFileToDevice)),
                 QStringLiteral("8906"));
        QCOMPARE(zl::requestGateway(workspace_, QLatin1String(zl::kDeviceToFile)),
                 QStringLiteral("1"));
    }

    void notesBeforeTheReplyAreTakenApart() {
        // Three notes, the second split across writes, then the reply.
        const auto serve = [](int client) {
            StandIn::readLine(client);
            StandIn::send(client, "progress write 10 40 1 2\nholds");
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            StandIn::send(client, " 1 2\ndevice Orvela%20Span SN1\n8920\n");
        };
        {
            // The plain request passes over them.
            StandIn gateway(workspace_, serve);
            QCOMPARE(zl::requestGateway(workspace_, QLatin1String(zl::kFileToDevice)),
                     QStringLiteral("8920"));
        }
        StandIn gateway(workspace_, serve);
        QList<QByteArray> notes;
        QCOMPARE(zl::requestGatewayWatching(workspace_, QLatin1String(zl::kFileToDevice),
                                            [&](const QByteArray& note) { notes << note; }),
                 QStringLiteral("8920"));
        QCOMPARE(notes, (QList<QByteArray>{"progress write 10 40 1 2", "holds 1 2",
                                           "device Orvela%20Span SN1"}));
        QCOMPARE(zl::progressNote(notes[0]),
                 (zl::TransferProgress{zl::TransferProgress::Stage::Writing, 10, 40, 1, 2}));
        QCOMPARE(zl::holdsNote(notes[1]), (zl::DeviceHolds{true, 1, 2}));
    }

    void theDeviceNoteCarriesAnyNameAsOneWord() {
        // Spaces, non-ASCII letters and a percent sign in the name, an empty serial number.
        const QList<zl::DeviceIdentity> devices{
            {QStringLiteral("Orvela Span HD – Gerät 50%"), QStringLiteral("SN 0042/ü")},
            {QStringLiteral("Zorvane demo device"), QString()},
        };
        for (const zl::DeviceIdentity& device : devices) {
            const QByteArray line = zl::noteLine(device);
            QCOMPARE(line.count(' '), 2);
            QVERIFY(!line.contains('\n'));
            QVERIFY(zl::isNote(line));
            QCOMPARE(zl::deviceNote(line), device);
            QCOMPARE(zl::progressNote(line), std::nullopt);
        }
        QCOMPARE(zl::deviceNote("device onlyname"), std::nullopt);
        QCOMPARE(zl::deviceNote("progress write 1 2 1 1"), std::nullopt);
        // A name longer than any device gives is cut, so the line stays far below the
        // channel's limit.
        const QString longName(1000, QChar(0x00FC));
        QCOMPARE(zl::deviceNote(zl::noteLine({longName, QString()}))->name,
                 longName.left(zl::kMaxIdentityLength));
    }

    void noteOrReplyIsToldByItsFirstWord_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("note");
        QTest::newRow("progress") << QByteArray("progress read 1 2 1 1") << true;
        QTest::newRow("device") << QByteArray("device a b") << true;
        // A note a later gateway may add is passed over, not taken for the reply.
        QTest::newRow("unknown note") << QByteArray("battery 80") << true;
        QTest::newRow("done") << QByteArray("1") << false;
        QTest::newRow("code") << QByteArray("8922") << false;
        QTest::newRow("own code") << QByteArray("DeviceEmpty") << false;
        QTest::newRow("word alone") << QByteArray("device") << false;
        QTest::newRow("capital") << QByteArray("Device a b") << false;
    }

    void noteOrReplyIsToldByItsFirstWord() {
        QFETCH(QByteArray, line);
        QFETCH(bool, note);
        QCOMPARE(zl::isNote(line), note);
    }

    void cancelIsAnsweredOnAConnectionOfItsOwn() {
        QList<QByteArray> asked;
        StandIn gateway(
            workspace_,
            [&](int client) {
                asked << StandIn::readLine(client);
                StandIn::send(client, asked.size() == 1 ? "stopping\n" : "idle\n");
            },
            2);
        QVERIFY(zl::cancelGatewayRequest(workspace_));
        QVERIFY(!zl::cancelGatewayRequest(workspace_)); // nothing of ours ran
        QCOMPARE(asked, (QList<QByteArray>{"cancel", "cancel"}));
    }

    void aClientThatHangsUpWhileItsRequestRunsIsLetGo() {
        // The gateway's side: its handler waits for the device and handles events meanwhile.
        zl::PresenceServer server;
        QVERIFY(server.listen(workspace_));
        QList<QByteArray> handled;
        server.setRequestHandler([&](const QByteArray& operation,
                                     const zl::PresenceServer::Answer& answer,
                                     const zl::PresenceServer::Answer&) {
            handled << operation;
            QTest::qWait(300); // the client hangs up meanwhile
            answer("1");
        });
        std::thread client([path = QFile::encodeName(zl::presencePath(workspace_))] {
            Fd fd(::socket(AF_UNIX, SOCK_STREAM, 0));
            sockaddr_un a{};
            a.sun_family = AF_UNIX;
            qstrncpy(a.sun_path, path.constData(), sizeof a.sun_path);
            if (::connect(fd.fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
                return;
            StandIn::send(fd.fd, QByteArray(zl::kFileToDevice) + '\n' + zl::kDeviceToFile + '\n');
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        });
        QTRY_COMPARE(handled.size(), 1);
        client.join();
        // The second line went with the connection; the server goes on serving.
        QTest::qWait(500);
        QCOMPARE(handled, QList<QByteArray>{zl::kFileToDevice});
        server.setRequestHandler([](const QByteArray&, const zl::PresenceServer::Answer& answer,
                                    const zl::PresenceServer::Answer&) { answer("1"); });
        std::atomic<bool> answered = false;
        QString reply;
        std::thread next([&] {
            reply = zl::requestGateway(workspace_, QLatin1String(zl::kFileToDevice));
            answered = true;
        });
        QTRY_VERIFY(answered.load());
        next.join();
        QCOMPARE(reply, QStringLiteral("1"));
    }

private:
    QTemporaryDir temp_;
    QString workspace_;
};

QTEST_GUILESS_MAIN(LinkPresenceTest)
#include "link_presence_test.moc"
