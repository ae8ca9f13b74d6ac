#include "gateway/service/link_server.h"

#include "gateway/service/socket_owner.h"

#include <QNetworkDatagram>
#include <QPointer>
#include <QUdpSocket>

#include <unistd.h>

#include <utility>

namespace zorvane::gateway {

LinkServer::LinkServer(Submit submit, QObject* parent)
    : QObject(parent), submit_(std::move(submit)), ownerOf_(udpSocketOwner),
      socket_(new QUdpSocket(this)) {
    connect(socket_, &QUdpSocket::readyRead, this, &LinkServer::onReadyRead);
    clock_.start();
}

LinkServer::~LinkServer() = default;

bool LinkServer::bind(const QHostAddress& address, quint16 port, QString* error) {
    // Said explicitly: a socket that allows sharing (SO_REUSEADDR) could then sit on the same
    // port and take requests that are meant for the gateway.
    if (socket_->bind(address, port, QAbstractSocket::DontShareAddress))
        return true;
    if (error)
        *error = socket_->errorString();
    return false;
}

quint16 LinkServer::localPort() const {
    return socket_->localPort();
}

bool LinkServer::fromThisUser(const QHostAddress& address, quint16 port) {
    const QPair<QString, quint16> sender{address.toString(), port};
    const qint64 now = clock_.elapsed();
    if (const auto it = foreign_.constFind(sender);
        it != foreign_.cend() && now - *it < kForeignMemoryMs)
        return false;
    // Only this user's processes may drive this user's device and exchange file.
    if (ownerOf_(address, port) == ::getuid())
        return true;
    if (foreign_.size() > 1024)
        foreign_.clear();
    foreign_.insert(sender, now);
    return false;
}

void LinkServer::onReadyRead() {
    for (int taken = 0; taken < kDatagramsPerTurn && socket_->hasPendingDatagrams(); ++taken) {
        const QNetworkDatagram request = socket_->receiveDatagram(kMaxDatagram);
        const QHostAddress sender = request.senderAddress();
        if (sender.isNull())
            break; // a receive error, not a datagram: nobody to answer
        if (hasRoom_ && !hasRoom_()) {
            Q_EMIT datagramDroppedForRoom();
            continue;
        }
        const auto senderPort = static_cast<quint16>(request.senderPort());
        if (!fromThisUser(sender, senderPort)) {
            Q_EMIT foreignDatagramDropped(sender, senderPort);
            continue;
        }
        const QPointer<QUdpSocket> socket(socket_);
        // A reply that cannot be sent is dropped: the sender has no other channel anyway.
        submit_(request.data(), [socket, sender, senderPort](const QByteArray& reply) {
            if (socket)
                socket->writeDatagram(reply, sender, senderPort);
        });
    }
    // The rest waits for the next turn of the event loop, where the socket's read notification
    // fires again while datagrams wait. Reading on from a queued call of our own instead could
    // leave that notification switched off for good, and the link deaf.
}

} // namespace zorvane::gateway
