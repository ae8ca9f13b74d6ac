#include "link/presence.h"

#include "link/event_wait.h"
#include "link/link_protocol.h"
#include "link/peer.h"
#include "link/workspace_files.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace zorvane::link {

namespace {
constexpr char kCloseRequest[] = "close";
constexpr char kCloseAnswer[] = "closed";
// A gateway that cannot take a connection (or a line) within this is as good as absent.
constexpr int kConnectTimeoutMs = 1000;

// One connection to the channel, made only to a gateway of this user: the one way the client
// side talks to the gateway.
class ChannelClient {
public:
    explicit ChannelClient(const QString& workspace) {
        const QByteArray path = QFile::encodeName(anchoredPath(presencePath(workspace)));
        sockaddr_un address{};
        if (size_t(path.size()) >= sizeof address.sun_path)
            return;
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The send time-out also bounds the connect, should the gateway's backlog be full.
        const timeval limit{kConnectTimeoutMs / 1000, (kConnectTimeoutMs % 1000) * 1000};
        if (fd_ < 0 || ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) != 0 ||
            ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            !peerIsThisUser(fd_))
            disconnect();
    }
    ~ChannelClient() { disconnect(); }
    ChannelClient(const ChannelClient&) = delete;
    ChannelClient& operator=(const ChannelClient&) = delete;

    bool connected() const { return fd_ >= 0; }

    // Sends `line` with its line end and reads the line that answers it, without its line end,
    // within `timeoutMs` (kNoTimeLimit: for as long as the gateway keeps the connection).
    // Nothing when the gateway went away, answered nonsense or let the time pass.
    std::optional<QByteArray> exchange(const QByteArray& line, int timeoutMs) {
        const QDeadlineTimer deadline =
            timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(timeoutMs);
        if (!connected() || !sendAll(line + '\n'))
            return std::nullopt;
        QByteArray reply;
        char buffer[512];
        while (!reply.contains('\n')) {
            pollfd readable{fd_, POLLIN, 0};
            const int ready = ::poll(&readable, 1, int(deadline.remainingTime()));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                return std::nullopt; // the time is up, or the socket failed
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0 || reply.size() + n > PresenceServer::kMaxLine)
                return std::nullopt; // the gateway went away, or answers nonsense
            reply.append(buffer, n);
        }
        return reply.left(reply.indexOf('\n'));
    }

private:
    bool sendAll(const QByteArray& bytes) {
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n =
                ::send(fd_, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            sent += n;
        }
        return true;
    }

    void disconnect() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

    int fd_ = -1;
};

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
    // Through the folder's descriptor; a stale file of a gateway that did not close goes.
    const QString anchored = anchoredPath(path);
    QLocalServer::removeServer(anchored);
    if (!server_->listen(anchored)) {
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
                if (line.chopped(1) == kCloseRequest) {
                    socket->write(QByteArray(kCloseAnswer) + '\n');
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
    return ChannelClient(workspace).connected();
}

bool closeGateway(const QString& workspace, int timeoutMs) {
    return ChannelClient(workspace).exchange(kCloseRequest, timeoutMs) == kCloseAnswer;
}

QString requestGateway(const QString& workspace, const QString& operation) {
    const std::optional<QByteArray> reply =
        ChannelClient(workspace).exchange(operation.toLatin1(), kNoTimeLimit);
    return QString::fromLatin1(reply.value_or(kReplyLinkFailed));
}

} // namespace zorvane::link
