#pragma once

// Ending the gateways a test leaves behind. A gateway started by a window (in this process) or
// by a Zorvane process outlives them; it inherits the test's output, so a gateway that stays
// keeps ctest waiting until its time-out long after the test has failed. Fixtures end them
// whatever happened, through the workspace's local channel and among this process's children.

#include "link/presence.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QThread>

#include <csignal>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace zorvane::test {

// The process serving the local socket at `path`, as the kernel recorded it when that process
// started listening (so also while it is too busy to accept); 0 when nothing serves it.
inline pid_t socketServer(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    if (name.isEmpty() || name.size() >= qsizetype(sizeof(address.sun_path)))
        return 0;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    pid_t pid = 0;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        ucred credentials{};
        socklen_t size = sizeof credentials;
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0)
            pid = credentials.pid;
    }
    ::close(fd);
    return pid;
}

// The fields of /proc/<pid>/stat after the program's name: state first, parent second. Empty
// when the process is gone.
inline QList<QByteArray> processStat(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray fields = stat.readAll();
    const qsizetype afterName = fields.lastIndexOf(')');
    return afterName < 0 ? QList<QByteArray>() : fields.mid(afterName + 2).split(' ');
}

// Gone, or ended and waiting only to be collected by its parent (which holds nothing open).
inline bool processEnded(pid_t pid) {
    const QList<QByteArray> fields = processStat(pid);
    return fields.isEmpty() || fields.first() == "Z";
}

inline bool waitUntilEnded(pid_t pid, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!processEnded(pid)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
    return true;
}

// Killed at once; the parent (this process, a window's gateway client or init) collects it.
inline void killProcess(pid_t pid) {
    ::kill(pid, SIGKILL);
    waitUntilEnded(pid, 5000);
}

// Ends the gateway that serves `workspace`, whoever started it: asked to close, and killed
// when it does not go within a few seconds.
inline void endGateway(const QString& workspace) {
    const pid_t pid = socketServer(link::presencePath(workspace));
    if (pid <= 0 || pid == ::getpid())
        return;
    link::closeGateway(workspace, 2000);
    if (!waitUntilEnded(pid, 3000))
        killProcess(pid);
}

// Kills every Gateway this process started, directly or through a window, that still runs;
// also one that started too late to serve its channel.
inline void endChildGateways() {
    const QString self = QString::number(::getpid());
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (!number)
            continue;
        const QList<QByteArray> fields = processStat(pid);
        if (fields.size() < 2 || fields[0] == "Z" || fields[1] != self.toLatin1())
            continue;
        const QString program = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
        if (QFileInfo(program).fileName() == QLatin1String("Gateway"))
            killProcess(pid);
    }
}

// Ends the gateway of a workspace, and those this process started, when it goes: for a test
// whose windows or programs may start one, also when a check fails part way.
class GatewayGuard {
public:
    explicit GatewayGuard(QString workspace) : workspace_(std::move(workspace)) {}
    ~GatewayGuard() {
        endGateway(workspace_);
        endChildGateways();
    }
    GatewayGuard(const GatewayGuard&) = delete;
    GatewayGuard& operator=(const GatewayGuard&) = delete;

private:
    QString workspace_;
};

} // namespace zorvane::test
