#include "link/link_client.h"

#include "link/link_protocol.h"
#include "link/presence.h"

#include <QUdpSocket>

#include <poll.h>

#include <cerrno>

namespace zorvane::link {

namespace {
constexpr qint64 kMaxReply = 8192;
constexpr int kConnectMs = 1000;
} // namespace

QString requestGateway(const QString& workspace, const QString& operation) {
    const QString failed = QString::fromLatin1(kReplyLinkFailed);
    PresenceWatch presence(workspace);

    QUdpSocket socket;
    socket.connectToHost(kLinkAddress, linkPort());
    if (!socket.waitForConnected(kConnectMs))
        return failed;
    const QByteArray request = operation.toLatin1();
    if (socket.write(request) != request.size())
        return failed;

    for (;;) {
        pollfd fds[2] = {{int(socket.socketDescriptor()), POLLIN, 0},
                         {presence.descriptor(), POLLIN, 0}};
        const int n = ::poll(fds, presence.watching() ? 2 : 1, -1);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return failed;
        }
        if (fds[0].revents != 0) {
            // readDatagram first: it is what reports a refused datagram (no gateway).
            QByteArray reply(kMaxReply, Qt::Uninitialized);
            const qint64 size = socket.readDatagram(reply.data(), kMaxReply);
            if (size < 0)
                return failed;
            reply.truncate(size);
            return QString::fromLatin1(reply);
        }
        if (fds[1].revents != 0 && presence.gone())
            return failed;
    }
}

} // namespace zorvane::link
