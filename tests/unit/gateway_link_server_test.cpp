/*
 * Drives the gateway's UDP link server over real localhost sockets, with each datagram passed
 * through a `RequestQueue` to a handler whose return value goes back to the sender. The server
 * checks a sender's owner through a replaceable lookup, which defaults to the kernel's UDP tables,
 * and checks for room before it does so. Datagrams from foreign or vanished senders, and datagrams
 * that arrive when there is no room, are dropped with a signal. The queue runs one request at a
 * time and drops what exceeds its capacity unless told not to. Further tests parse the kernel
 * table format directly and show that `GatewayService` turns a thrown fault into a failure reply
 * and a logged problem.
 */
#include "gateway/service/gateway_service.h"
#include "gateway/service/link_server.h"
#include "gateway/service/request_queue.h"
#include "gateway/service/socket_owner.h"
#include "link/gateway_log.h"
#include "link/link_protocol.h"
#include "link/workspace.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUdpSocket>

#include <unistd.h>

using zorvane::gateway::LinkServer;
using zorvane::gateway::RequestQueue;

namespace {

// Collects `count` reply datagrams on `client`, checking that each comes from `serverPort`.
QList<QByteArray> replies(QUdpSocket& client, quint16 serverPort, int count) {
    // Each wait gives up after 5 s of silence, so fewer than `count` replies yield a short list
    // rather than a hang.
    QList<QByteArray> got;
    while (got.size() < count && client.waitForReadyRead(5000)) {
        while (client.hasPendingDatagrams()) {
            const QNetworkDatagram d = client.receiveDatagram();
            // A datagram from any other port empties the result, so the caller's comparison fails
            // instead of quietly skipping it.
            if (d.senderPort() != serverPort)
                return {};
            got << d.data();
        }
    }
    return got;
}

// Binding to port 0 gives the client an ephemeral localhost port before it sends, so the server's
// owner lookup and the test's port checks have a fixed port to go by.
QUdpSocket& boundClient(QUdpSocket& socket) {
    if (!socket.bind(QHostAddress::LocalHost, 0))
        qFatal("cannot bind a client socket");
    return socket;
}

} // namespace

class LinkServerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void answersEveryDatagramToItsSenderInOrder();
    void handlerThatPumpsEventsIsNeverReentered();
    void datagramsOfOtherUsersAreDropped();
    void aSenderGoneBeforeItsLookupIsDropped();
    void aBurstLeavesTheLinkListening();
    void aFullQueueDropsTheRequest();
    void withoutRoomNoSenderIsLookedUp();
    void kernelTablesNameTheSocketsOwner();
    void aRequestThatFailsIsAnsweredAndLogged();
};

// The server as the gateway wires it: requests through one queue.
struct QueuedServer {
    // The queue holds up to 64 waiting requests. `queue` is declared before `server`, so it exists
    // before the server's lambda can call it and outlives the server on destruction.
    explicit QueuedServer(RequestQueue::Handler handler)
        : queue(std::move(handler), 64),
          server([this](const QByteArray& request, const RequestQueue::Answer& answer) {
              queue.submit(request, answer);
          }) {}
    RequestQueue queue;
    LinkServer server;
};

void LinkServerTest::answersEveryDatagramToItsSenderInOrder() {
    QList<QByteArray> seen;
    QueuedServer queued([&](const QByteArray& request) {
        seen << request;
        return "re:" + request;
    });
    LinkServer& server = queued.server;
    QVERIFY(server.bind(QHostAddress::LocalHost, 0));
    const quint16 port = server.localPort();
    // Larger than `kMaxDatagram`, so the handler must see only the first `kMaxDatagram` bytes.
    const QByteArray oversized(10000, 'x');

    QUdpSocket a;
    boundClient(a);
    // The empty datagram is a request like any other and still gets a reply ("re:").
    for (const QByteArray& request : {QByteArray("one"), QByteArray(), oversized})
        a.writeDatagram(request, QHostAddress::LocalHost, port);
    QTRY_COMPARE(seen.size(), 3);
    const QByteArray cut = oversized.left(LinkServer::kMaxDatagram);
    QCOMPARE(seen, (QList<QByteArray>{"one", "", cut}));
    QCOMPARE(replies(a, port, 3), (QList<QByteArray>{"re:one", "re:", "re:" + cut}));

    QUdpSocket b;
    boundClient(b);
    b.writeDatagram("two", QHostAddress::LocalHost, port);
    QTRY_COMPARE(seen.size(), 4);
    QCOMPARE(replies(b, port, 1), QList<QByteArray>{"re:two"});
}

// Device waits pump events; datagrams arriving meanwhile must queue, not start a nested request.
void LinkServerTest::handlerThatPumpsEventsIsNeverReentered() {
    QUdpSocket client;
    boundClient(client);
    // `depth` rises on entry and falls on exit, so a `maxDepth` of 1 proves that no request
    // started while another was inside the handler.
    int depth = 0;
    int maxDepth = 0;
    QList<QByteArray> seen;
    quint16 port = 0;
    QueuedServer queued([&](const QByteArray& request) {
        maxDepth = std::max(maxDepth, ++depth);
        seen << request;
        if (request == "slow") {
            // The handler sends "late" itself and then pumps events, which is exactly when a
            // reentrant server would start it.
            client.writeDatagram("late", QHostAddress::LocalHost, port);
            for (int i = 0; i < 50; ++i) {
                QCoreApplication::processEvents();
                QThread::msleep(1);
            }
        }
        --depth;
        return request.toUpper();
    });
    LinkServer& server = queued.server;
    QVERIFY(server.bind(QHostAddress::LocalHost, 0));
    port = server.localPort();

    for (const char* request : {"slow", "a", "b"})
        client.writeDatagram(request, QHostAddress::LocalHost, port);
    QTRY_COMPARE(seen.size(), 4);
    QCOMPARE(maxDepth, 1);
    // "late" comes last because it was queued behind "a" and "b", which had arrived before it.
    QCOMPARE(seen, (QList<QByteArray>{"slow", "a", "b", "late"}));
    QCOMPARE(replies(client, port, 4), (QList<QByteArray>{"SLOW", "A", "B", "LATE"}));
}

void LinkServerTest::datagramsOfOtherUsersAreDropped() {
    QList<QByteArray> seen;
    QueuedServer queued([&](const QByteArray& request) {
        seen << request;
        return request;
    });
    LinkServer& server = queued.server;
    // The kernel's tables stand in here: every sending socket belongs to another user, or to
    // several at once.
    std::optional<uint> owner = ::getuid() + 1;
    // The lookup ignores the address and port and answers with whatever `owner` holds at that
    // moment.
    server.setOwnerLookup([&](const QHostAddress&, quint16) { return owner; });
    QSignalSpy dropped(&server, &LinkServer::foreignDatagramDropped);
    QVERIFY(server.bind(QHostAddress::LocalHost, 0));
    QUdpSocket client;
    boundClient(client);
    client.writeDatagram("FileToDevice", QHostAddress::LocalHost, server.localPort());
    QTRY_COMPARE(dropped.size(), 1);
    // The signal's second argument is the sender's port.
    QCOMPARE(dropped.first().at(1).value<quint16>(), client.localPort());
    // No single owner (nullopt) is treated the same as a foreign one: the datagram is dropped.
    owner.reset();
    client.writeDatagram("DeviceToFile", QHostAddress::LocalHost, server.localPort());
    QTRY_COMPARE(dropped.size(), 2);
    QVERIFY(!client.waitForReadyRead(200)); // nothing is answered
    QVERIFY(seen.isEmpty());

    // The same datagram from a socket of this user is served. (A sender found foreign is
    // remembered as such for a moment, so this one is a new socket.)
    owner = ::getuid();
    QUdpSocket own;
    boundClient(own);
    own.writeDatagram("FileToDevice", QHostAddress::LocalHost, server.localPort());
    QTRY_COMPARE(seen.size(), 1);
    QCOMPARE(replies(own, server.localPort(), 1), QList<QByteArray>{"FileToDevice"});
}

// The kernel's own tables: a socket that sent and closed before the server looked at its
// datagram belongs to nobody the server can name, so the datagram is not this user's.
void LinkServerTest::aSenderGoneBeforeItsLookupIsDropped() {
    QList<QByteArray> seen;
    QueuedServer queued([&](const QByteArray& request) {
        seen << request;
        return request;
    });
    LinkServer& server = queued.server;
    QSignalSpy dropped(&server, &LinkServer::foreignDatagramDropped);
    QVERIFY(server.bind(QHostAddress::LocalHost, 0));
    quint16 gonePort = 0;
    {
        QUdpSocket gone;
        boundClient(gone);
        gonePort = gone.localPort();
        gone.writeDatagram("DeviceToFile", QHostAddress::LocalHost, server.localPort());
        // Makes sure the datagram has left before the socket closes, so the server does receive
        // it.
        gone.waitForBytesWritten(1000);
    } // closed before the server's next turn of the event loop
    QTRY_COMPARE(dropped.size(), 1);
    QCOMPARE(dropped.first().at(1).value<quint16>(), gonePort);
    QVERIFY(seen.isEmpty());

    // A sender still there is found and served.
    QUdpSocket own;
    boundClient(own);
    own.writeDatagram("FileToDevice", QHostAddress::LocalHost, server.localPort());
    QTRY_COMPARE(seen, QList<QByteArray>{"FileToDevice"});
    QCOMPARE(replies(own, server.localPort(), 1), QList<QByteArray>{"FileToDevice"});
}

// More datagrams than one turn takes, and than the socket holds: the server comes back for
// the rest, and still hears what comes after.
void LinkServerTest::aBurstLeavesTheLinkListening() {
    QList<QByteArray> seen;
    QueuedServer queued([&](const QByteArray& request) {
        seen << request;
        return request;
    });
    LinkServer& server = queued.server;
    // With no room, every datagram is dropped before any further handling.
    bool room = false;
    server.setRoomCheck([&] { return room; });
    QSignalSpy dropped(&server, &LinkServer::datagramDroppedForRoom);
    QVERIFY(server.bind(QHostAddress::LocalHost, 0));
    QUdpSocket client;
    boundClient(client);
    int sent = 0;
    for (int i = 0; i < 1000; ++i)
        sent += client.writeDatagram("burst", QHostAddress::LocalHost, server.localPort()) > 0;
    QVERIFY(sent > LinkServer::kDatagramsPerTurn);
    // More drops than one turn takes shows that the server came back for the rest of the pending
    // datagrams.
    QTRY_VERIFY(dropped.size() > LinkServer::kDatagramsPerTurn);
    QTest::qWait(200); // whatever the socket held is taken

    room = true;
    client.writeDatagram("after", QHostAddress::LocalHost, server.localPort());
    QTRY_COMPARE(seen, QList<QByteArray>{"after"});
    QCOMPARE(replies(client, server.localPort(), 1), QList<QByteArray>{"after"});
}

void LinkServerTest::aFullQueueDropsTheRequest() {
    QList<QByteArray> answered;
    RequestQueue* queue = nullptr;
    // Capacity 2: of the three nested submits, only two fit, and "c" is refused.
    RequestQueue q(
        [&](const QByteArray& request) {
            // While the first runs, three more arrive; the queue holds two of them, and one that
            // must not be dropped besides.
            if (request == "first") {
                for (const char* next : {"a", "b", "c"})
                    answered << (queue->submit(next, [&](const QByteArray& r) { answered << r; })
                                     ? QByteArray("queued ") + next
                                     : QByteArray("dropped ") + next);
                // The trailing `false` makes this submit exempt from dropping, so "local" is taken
                // although the queue is already full.
                queue->submit(
                    "local", [&](const QByteArray& r) { answered << r; }, false);
            }
            return request.toUpper();
        },
        2);
    // The pointer is set after construction, because the handler needs the queue that is being
    // constructed.
    queue = &q;
    QVERIFY(q.submit("first", [&](const QByteArray& r) { answered << r; }));
    // Submit results are recorded at the moment of submitting, then the replies follow in order:
    // "first" first, then "a", "b" and "local".
    QCOMPARE(answered,
             (QList<QByteArray>{"queued a", "queued b", "dropped c", "FIRST", "A", "B", "LOCAL"}));
    // All queued work ran before the outer `submit` returned, so nothing is left waiting.
    QCOMPARE(q.waiting(), 0);
}

void LinkServerTest::withoutRoomNoSenderIsLookedUp() {
    QList<QByteArray> seen;
    QueuedServer queued([&](const QByteArray& request) {
        seen << request;
        return request;
    });
    LinkServer& server = queued.server;
    int lookups = 0;
    // Counts lookups to show when the owner check runs relative to the room check.
    server.setOwnerLookup([&](const QHostAddress&, quint16) -> std::optional<uint> {
        ++lookups;
        return ::getuid();
    });
    bool room = false;
    server.setRoomCheck([&] { return room; });
    QSignalSpy dropped(&server, &LinkServer::datagramDroppedForRoom);
    QVERIFY(server.bind(QHostAddress::LocalHost, 0));
    QUdpSocket client;
    boundClient(client);
    for (const char* request : {"a", "b", "c"})
        client.writeDatagram(request, QHostAddress::LocalHost, server.localPort());
    QTRY_COMPARE(dropped.size(), 3);
    // The room check comes first, so a datagram dropped for room costs no owner lookup.
    QCOMPARE(lookups, 0);
    QVERIFY(seen.isEmpty());

    room = true;
    client.writeDatagram("d", QHostAddress::LocalHost, server.localPort());
    QTRY_COMPARE(seen, QList<QByteArray>{"d"});
    QCOMPARE(replies(client, server.localPort(), 1), QList<QByteArray>{"d"});
    // Exactly one lookup, for "d", the only datagram that found room.
    QCOMPARE(lookups, 1);
    QCOMPARE(dropped.size(), 3);
}

void LinkServerTest::kernelTablesNameTheSocketsOwner() {
    using zorvane::gateway::parseUdpTable;
    // As /proc/net/udp and /proc/net/udp6 read on a little-endian machine.
    const QByteArray v4 =
        "   sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  "
        "timeout inode ref pointer drops\n"
        "  365: 0100007F:0007 00000000:0000 07 00000000:00000000 00:00000000 00000000     0  "
        "      0 31337 2 0000000000000000 0\n"
        "  400: 00000000:D431 00000000:0000 07 00000000:00000000 00:00000000 00000000  1000  "
        "      0 31338 2 0000000000000000 0\n"
        "  bad line\n";
    const QByteArray v6 =
        "  sl  local_address                         remote_address                        st "
        "tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode ref pointer drops\n"
        "   12: 0000000000000000FFFF00000100007F:C350 00000000000000000000000000000000:0000 07 "
        "00000000:00000000 00:00000000 00000000  4242        0 31339 2 0000000000000000 0\n";
    const auto rows4 = parseUdpTable(v4, false);
    QCOMPARE(rows4.size(), size_t(2));
    QCOMPARE(rows4[0].address, QHostAddress(QStringLiteral("127.0.0.1")));
    QCOMPARE(rows4[0].port, quint16(7));
    QCOMPARE(rows4[0].uid, 0u);
    QCOMPARE(rows4[1].address, QHostAddress(QHostAddress::AnyIPv4));
    QCOMPARE(rows4[1].port, quint16(0xD431));
    QCOMPARE(rows4[1].uid, 1000u);
    // `true` selects the IPv6 layout. The IPv4-mapped address is compared with tolerant
    // conversion, and port C350 reads as 50000.
    const auto rows6 = parseUdpTable(v6, true);
    QCOMPARE(rows6.size(), size_t(1));
    QVERIFY(rows6[0].address.isEqual(QHostAddress(QStringLiteral("127.0.0.1")),
                                     QHostAddress::TolerantConversion));
    QCOMPARE(rows6[0].port, quint16(50000));
    QCOMPARE(rows6[0].uid, 4242u);

    // And the live tables: a socket of this test is this user's.
    QUdpSocket socket;
    boundClient(socket);
    // The live lookup must find this test's own socket and name the current user.
    QCOMPARE(zorvane::gateway::udpSocketOwner(QHostAddress::LocalHost, socket.localPort()),
             std::optional<uint>(::getuid()));
}

// A controller that fails as a fault of ours would: by throwing.
class BrokenController : public zorvane::gateway::DeviceController {
public:
    QList<zorvane::gateway::HidDeviceInfo> devices() const override {
        throw std::runtime_error("the device list is broken");
    }
    std::unique_ptr<zorvane::gateway::HidDevice>
    checkOut(const zorvane::gateway::HidDeviceInfo&, zorvane::gateway::CheckOutFailure*) override {
        return nullptr;
    }
};

void LinkServerTest::aRequestThatFailsIsAnsweredAndLogged() {
    QTemporaryDir temp;
    const QString workspace = temp.path() + QLatin1Char('/');
    QFile exchange(zorvane::link::exchangeFilePath(workspace));
    QVERIFY(exchange.open(QIODevice::WriteOnly));
    // The exchange file holds two lines with a byte-order mark and CRLF endings, so the load
    // request has data to work on.
    exchange.write("\xEF\xBB\xBF\x11One\x12\r\n\x11One\x12\r\n");
    exchange.close();
    zorvane::gateway::GatewayService service(workspace, std::make_unique<BrokenController>());
    // Each gets the failure code of what it asked for, never silence.
    QCOMPARE(service.runRequest(zorvane::link::kFileToDevice),
             QByteArray(zorvane::link::kReplyWriteFailed));
    QCOMPARE(service.runRequest(zorvane::link::kDeviceToFile),
             QByteArray(zorvane::link::kReplyReadFailed));
    // The last problem recorded is the one from the second request, `DeviceToFile`, with the
    // exception's message.
    QCOMPARE(zorvane::link::lastGatewayProblem(workspace),
             QStringLiteral("DeviceToFile failed: the device list is broken"));
}

QTEST_GUILESS_MAIN(LinkServerTest)
#include "gateway_link_server_test.moc"
