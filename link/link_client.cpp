/*
 * Makes one blocking request over the workspace's local socket. It builds the address from
 * presencePath, connects, checks that the peer runs as this user, and sends the operation name
 * followed by '\n'. It then reads until a line end arrives and returns that line. Every failure
 * returns the text of kReplyLinkFailed, and Descriptor closes the socket on every return path.
 */
#include "link/link_client.h"

#include "link/link_protocol.h"
#include "link/peer.h"
#include "link/presence.h"

#include <QFile>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zorvane::link {

namespace {

// This caps the reply bytes gathered before a line end.
constexpr qsizetype kMaxReply = 8192;

// This class owns one descriptor, and copying is deleted so that the descriptor is closed exactly
// once.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

bool sendAll(int fd, const QByteArray& bytes) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n =
            ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

} // namespace

QString requestGateway(const QString& workspace, const QString& operation) {
    const QString failed = QString::fromLatin1(kReplyLinkFailed);
    const QByteArray path = QFile::encodeName(presencePath(workspace));
    sockaddr_un address{};
    // The path must fit together with its terminating NUL, which the zeroed address already
    // supplies after memcpy.
    if (size_t(path.size()) >= sizeof address.sun_path)
        return failed;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));

    const Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0 ||
        ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        !peerIsThisUser(socket.get()) || !sendAll(socket.get(), operation.toLatin1() + '\n'))
        return failed;

    QByteArray reply;
    char buffer[512];
    while (!reply.contains('\n')) {
        pollfd wait{socket.get(), POLLIN, 0};
        // The -1 means no time limit: only the gateway closing, seen as recv returning 0, ends the
        // wait without a line.
        if (::poll(&wait, 1, -1) < 0) {
            if (errno == EINTR)
                continue;
            return failed;
        }
        const ssize_t n = ::recv(socket.get(), buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || reply.size() + n > kMaxReply)
            return failed; // the gateway went away, or answers nonsense
        reply.append(buffer, n);
    }
    // Bytes after the first line end are dropped, and Latin-1 maps each byte to one character.
    return QString::fromLatin1(reply.left(reply.indexOf('\n')));
}

} // namespace zorvane::link
