#include "link/presence.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <sys/socket.h>

#include <cerrno>

namespace zorvane::link {

namespace {
constexpr char kCloseRequest[] = "close\n";
constexpr char kCloseAnswer[] = "closed\n";
constexpr int kConnectTimeoutMs = 1000;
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
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                if (socket->readLine() != kCloseRequest)
                    continue;
                socket->write(kCloseAnswer);
                socket->flush();
                socket->waitForBytesWritten(kConnectTimeoutMs);
                Q_EMIT closeRequested();
                return;
            }
        });
    }
}

bool gatewayPresent(const QString& workspace) {
    QLocalSocket socket;
    socket.connectToServer(presencePath(workspace));
    const bool present = socket.waitForConnected(kConnectTimeoutMs);
    socket.abort();
    return present;
}

PresenceWatch::PresenceWatch(const QString& workspace) : socket_(std::make_unique<QLocalSocket>()) {
    socket_->connectToServer(presencePath(workspace));
    if (socket_->waitForConnected(kConnectTimeoutMs))
        descriptor_ = int(socket_->socketDescriptor());
}

PresenceWatch::~PresenceWatch() {
    socket_->abort();
}

bool PresenceWatch::gone() {
    if (descriptor_ < 0)
        return false;
    // The channel carries nothing unasked, so readable means end of file or an error; a stray
    // byte is taken out so that the descriptor does not stay readable.
    char byte;
    for (;;) {
        const ssize_t n = ::recv(descriptor_, &byte, 1, MSG_DONTWAIT);
        if (n == 0)
            return true;
        if (n > 0)
            continue;
        if (errno == EINTR)
            continue;
        return errno != EAGAIN && errno != EWOULDBLOCK;
    }
}

bool closeGateway(const QString& workspace, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(presencePath(workspace));
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return false;
    socket.write(kCloseRequest);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    QByteArray answer;
    while (!answer.contains('\n')) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
        answer += socket.readAll();
    }
    return answer.startsWith(kCloseAnswer);
}

} // namespace zorvane::link
