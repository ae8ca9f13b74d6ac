#include "gateway/link_server.h"

#include <QCoreApplication>
#include <QNetworkDatagram>
#include <QTest>
#include <QThread>
#include <QUdpSocket>

using zorvane::gateway::LinkServer;

namespace {

// Collects `count` reply datagrams on `client`, checking that each comes from `serverPort`.
QList<QByteArray> replies(QUdpSocket& client, quint16 serverPort, int count) {
    QList<QByteArray> got;
    while (got.size() < count && client.waitForReadyRead(5000)) {
        while (client.hasPendingDatagrams()) {
            const QNetworkDatagram d = client.receiveDatagram();
            if (d.senderPort() != serverPort)
                return {};
            got << d.data();
        }
    }
    return got;
}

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
};

void LinkServerTest::answersEveryDatagramToItsSenderInOrder() {
    QList<QByteArray> seen;
    LinkServer server([&](const QByteArray& request) {
        seen << request;
        return "re:" + request;
    });
    QVERIFY(server.bind(QHostAddress::LocalHost, 0));
    const quint16 port = server.localPort();
    const QByteArray oversized(10000, 'x');

    QUdpSocket a;
    boundClient(a);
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
    int depth = 0;
    int maxDepth = 0;
    QList<QByteArray> seen;
    quint16 port = 0;
    LinkServer server([&](const QByteArray& request) {
        maxDepth = std::max(maxDepth, ++depth);
        seen << request;
        if (request == "slow") {
            client.writeDatagram("late", QHostAddress::LocalHost, port);
            for (int i = 0; i < 50; ++i) {
                QCoreApplication::processEvents();
                QThread::msleep(1);
            }
        }
        --depth;
        return request.toUpper();
    });
    QVERIFY(server.bind(QHostAddress::LocalHost, 0));
    port = server.localPort();

    for (const char* request : {"slow", "a", "b"})
        client.writeDatagram(request, QHostAddress::LocalHost, port);
    QTRY_COMPARE(seen.size(), 4);
    QCOMPARE(maxDepth, 1);
    QCOMPARE(seen, (QList<QByteArray>{"slow", "a", "b", "late"}));
    QCOMPARE(replies(client, port, 4), (QList<QByteArray>{"SLOW", "A", "B", "LATE"}));
}

QTEST_GUILESS_MAIN(LinkServerTest)
#include "gateway_link_server_test.moc"
