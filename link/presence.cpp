#include "link/presence.h"

#include "link/peer.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

#include <memory>

namespace zorvane::link {

namespace {
constexpr char kCloseRequest[] = "close\n";
constexpr char kCloseAnswer[] = "closed\n";
constexpr int kConnectTimeoutMs = 1000;

// A connected socket to the channel whose other end runs as this user; null otherwise.
std::unique_ptr<QLocalSocket> connectToGateway(const QString& workspace) {
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(presencePath(workspace));
    if (!socket->waitForConnected(kConnectTimeoutMs) ||
        !peerIsThisUser(int(socket->socketDescriptor())))
        return nullptr;
    return socket;
}
} // namespace

QString presencePath(const QString& workspace) {
    return workspace + QStringLiteral("gateway.socket");
}

PresenceServer::PresenceServer(QObject* parent) : QObject(parent), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &PresenceServer::onNewConnection);
}

PresenceServer::~PresenceServer() = default;

bool PresenceServer::listen(const QString& workspace, QString* error) {
    const QString path = presencePath(workspace);
    if (gatewayPresent(workspace)) {
        if (error)
            *error = QStringLiteral("another gateway already serves %1").arg(path);
        return false;
    }
    QLocalServer::removeServer(path); // stale file of a gateway that did not close
    if (!server_->listen(path)) {
        if (error)
            *error = server_->errorString();
        return false;
    }
    return true;
}

void PresenceServer::onNewConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(int(socket->socketDescriptor()))) {
            socket->abort();
            socket->deleteLater();
            Q_EMIT foreignPeerRefused();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // The handler waits for the device and handles events meanwhile: the client may
            // hang up then, and its socket be deleted, before the handler returns.
            const QPointer<QLocalSocket> client(socket);
            while (client && socket->canReadLine()) {
                const QByteArray line = socket->readLine();
                if (line == kCloseRequest) {
                    socket->write(kCloseAnswer);
                    socket->flush();
                    socket->waitForBytesWritten(kConnectTimeoutMs);
                    Q_EMIT closeRequested();
                    return;
                }
                if (!handler_)
                    continue;
                // The name is compared byte for byte: only the line end goes.
                handler_(line.chopped(1), [client](const QByteArray& reply) {
                    if (!client || client->state() != QLocalSocket::ConnectedState)
                        return;
                    client->write(reply + '\n');
                    client->flush();
                });
            }
            if (client && socket->bytesAvailable() > kMaxLine)
                socket->abort();
        });
    }
}

bool gatewayPresent(const QString& workspace) {
    const auto socket = connectToGateway(workspace);
    if (socket)
        socket->abort();
    return socket != nullptr;
}

bool closeGateway(const QString& workspace, int timeoutMs) {
    const auto socket = connectToGateway(workspace);
    if (!socket)
        return false;
    socket->write(kCloseRequest);
    if (!socket->waitForBytesWritten(timeoutMs))
        return false;
    QByteArray answer;
    while (!answer.contains('\n')) {
        if (!socket->waitForReadyRead(timeoutMs))
            return false;
        answer += socket->readAll();
    }
    return answer.startsWith(kCloseAnswer);
}

} // namespace zorvane::link
