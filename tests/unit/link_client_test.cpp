// Requests to the gateway against a scripted stand-in: no gateway at all, a reply that comes
// after its request was given up, and a gateway that goes away while a request waits.
#include "link/link_client.h"
#include "link/link_protocol.h"
#include "link/presence.h"

#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <future>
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

sockaddr_in loopback(quint16 port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// A UDP socket on a free loopback port, standing in for the gateway's link.
quint16 bindLink(Fd& udp) {
    sockaddr_in a = loopback(0);
    if (::bind(udp.fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
        qFatal("bind");
    socklen_t len = sizeof a;
    ::getsockname(udp.fd, reinterpret_cast<sockaddr*>(&a), &len);
    return ntohs(a.sin_port);
}

// The presence channel as the gateway serves it: a listening local socket.
int listenPresence(const QString& workspace) {
    const QByteArray path = QFile::encodeName(zl::presencePath(workspace));
    ::unlink(path.constData());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    qstrncpy(a.sun_path, path.constData(), sizeof a.sun_path);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0)
        qFatal("presence");
    return fd;
}

} // namespace

class LinkClientTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        QVERIFY(temp_.isValid());
        workspace_ = temp_.path() + QLatin1Char('/');
    }

    void noGatewayIsRefusedAtOnce() {
        Fd probe(::socket(AF_INET, SOCK_DGRAM, 0));
        const quint16 port = bindLink(probe);
        probe.reset(); // nothing listens there any more
        qputenv("ZORVANE_LINK_PORT", QByteArray::number(port));
        QCOMPARE(zl::requestGateway(workspace_, QLatin1String(zl::kFileToDevice)),
                 QLatin1String(zl::kReplyLinkFailed));
    }

    void lateReplyIsNeverReadByTheNextRequest() {
        Fd udp(::socket(AF_INET, SOCK_DGRAM, 0));
        const quint16 port = bindLink(udp);
        qputenv("ZORVANE_LINK_PORT", QByteArray::number(port));
        Fd presence(listenPresence(workspace_));

        std::promise<void> lateSent;
        std::future<void> lateSentDone = lateSent.get_future();
        std::thread gateway([&] {
            char buf[64];
            sockaddr_in from{};
            socklen_t len = sizeof from;
            ssize_t n =
                ::recvfrom(udp.fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
            if (QByteArray(buf, int(n)) != zl::kFileToDevice)
                qFatal("unexpected request");
            // The gateway goes away without answering: its presence channel closes.
            Fd watcher(::accept(presence.fd, nullptr, nullptr));
            watcher.reset();
            presence.reset();
            // Its answer to the request that was given up arrives late.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            ::sendto(udp.fd, zl::kReplyWriteFailed, qstrlen(zl::kReplyWriteFailed), 0,
                     reinterpret_cast<sockaddr*>(&from), len);
            lateSent.set_value();
            // The next request gets its own answer.
            len = sizeof from;
            n = ::recvfrom(udp.fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
            ::sendto(udp.fd, zl::kReplyDone, 1, 0, reinterpret_cast<sockaddr*>(&from), len);
        });

        const QString first = zl::requestGateway(workspace_, QLatin1String(zl::kFileToDevice));
        lateSentDone.wait();
        const QString second = zl::requestGateway(workspace_, QLatin1String(zl::kDeviceToFile));
        gateway.join();
        QCOMPARE(first, QLatin1String(zl::kReplyLinkFailed));
        QCOMPARE(second, QLatin1String(zl::kReplyDone));
    }

    void replyIsTakenWhole() {
        Fd udp(::socket(AF_INET, SOCK_DGRAM, 0));
        const quint16 port = bindLink(udp);
        qputenv("ZORVANE_LINK_PORT", QByteArray::number(port));
        std::thread gateway([&] {
            char buf[64];
            sockaddr_in from{};
            socklen_t len = sizeof from;
            const ssize_t n =
                ::recvfrom(udp.fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
            // The request travels as the bare name; the reply as the bare code.
            const QByteArray reply = QByteArray(buf, int(n)) == "DeviceToFile" ? "35885" : "?";
            ::sendto(udp.fd, reply.constData(), size_t(reply.size()), 0,
                     reinterpret_cast<sockaddr*>(&from), len);
        });
        const QString reply = zl::requestGateway(workspace_, QLatin1String(zl::kDeviceToFile));
        gateway.join();
        QCOMPARE(reply, QStringLiteral("35885"));
    }

private:
    QTemporaryDir temp_;
    QString workspace_;
};

QTEST_GUILESS_MAIN(LinkClientTest)
#include "link_client_test.moc"
