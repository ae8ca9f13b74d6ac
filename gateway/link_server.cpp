#include "gateway/link_server.h"

#include <QNetworkDatagram>
#include <QScopedValueRollback>
#include <QUdpSocket>

#include <cstdio>
#include <exception>
#include <utility>

namespace zorvane::gateway {

LinkServer::LinkServer(Handler handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)), socket_(new QUdpSocket(this)) {
    connect(socket_, &QUdpSocket::readyRead, this, &LinkServer::onReadyRead);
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

void LinkServer::onReadyRead() {
    // A handler that waits for the device pumps events; a datagram arriving meanwhile must
    // wait in the socket for the loop below instead of starting a second request.
    if (serving_)
        return;
    const QScopedValueRollback guard(serving_, true);
    while (socket_->hasPendingDatagrams()) {
        const QNetworkDatagram request = socket_->receiveDatagram(kMaxDatagram);
        if (request.senderAddress().isNull())
            break; // a receive error, not a datagram: nobody to answer
        QByteArray reply;
        try {
            reply = handler_(request.data());
        } catch (const std::exception& e) {
            // Failures are reply codes; an exception here is a fault of ours. It must not
            // cross the event loop, and the link keeps serving.
            std::fprintf(stderr, "Gateway: request failed: %s\n", e.what());
            continue;
        }
        // A reply that cannot be sent is dropped: the sender has no other channel anyway.
        socket_->writeDatagram(reply, request.senderAddress(),
                               static_cast<quint16>(request.senderPort()));
    }
}

} // namespace zorvane::gateway
