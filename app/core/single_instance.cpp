/*
 * Keeps one running instance per workspace through a local socket inside it. The running instance
 * listens; a later start connects, sends a single raise line, and waits for the listener to hang
 * up. Both ends drop a connection whose peer link::peerIsThisUser rejects.
 */
#include "app/core/single_instance.h"

#include "link/peer.h"
#include "link/workspace_files.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace zorvane {

namespace {
constexpr char kRaise[] = "raise\n";
constexpr int kTimeoutMs = 1000;
} // namespace

SingleInstance::SingleInstance(QString workspace, QObject* parent)
    : QObject(parent), path_(workspace + QStringLiteral("zorvane.socket")),
      server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            // Each accepted socket deletes itself on disconnect, including the ones aborted just
            // below.
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (!link::peerIsThisUser(int(socket->socketDescriptor()))) {
                socket->abort();
                continue;
            }
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // A line may arrive in pieces: until it is whole nothing is read, and the next
                // readyRead tries again. Hanging up lets the sender's waitForDisconnected return
                // at once.
                if (socket->canReadLine() && socket->readLine() == kRaise) {
                    socket->disconnectFromServer();
                    Q_EMIT raiseRequested();
                }
            });
        }
    });
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::raiseRunning() {
    QLocalSocket socket;
    socket.connectToServer(link::anchoredPath(path_));
    if (!socket.waitForConnected(kTimeoutMs) ||
        !link::peerIsThisUser(int(socket.socketDescriptor())))
        return false;
    socket.write(kRaise);
    socket.waitForBytesWritten(kTimeoutMs);
    socket.waitForDisconnected(kTimeoutMs);
    return true;
}

bool SingleInstance::serve() {
    // Through the workspace's descriptor; a file left by a Zorvane that was killed goes.
    const QString anchored = link::anchoredPath(path_);
    // Removing the name first means serve must follow a raiseRunning that found no one; otherwise
    // it would take the socket away from a running instance.
    QLocalServer::removeServer(anchored);
    return server_->listen(anchored);
}

} // namespace zorvane
