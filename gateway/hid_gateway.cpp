#include "gateway/hid_gateway.h"

#include "gateway/link_server.h"
#include "link/link_protocol.h"
#include "link/presence.h"

#include <utility>

namespace zorvane::gateway {

THidGateway::THidGateway(QString workspace, QObject* parent)
    : QObject(parent), pathLibs_(std::move(workspace)),
      IdUDPServer1(new LinkServer(
          [this](const QByteArray& datagram) { return IdUDPServer1UDPRead(datagram); }, this)),
      presence_(new link::PresenceServer(this)) {
    connect(presence_, &link::PresenceServer::closeRequested, this, &THidGateway::closeRequested);
}

THidGateway::~THidGateway() = default;

bool THidGateway::bindLink(quint16 port, QString* error) {
    QString reason;
    if (IdUDPServer1->bind(link::kLinkAddress, port, &reason))
        return true;
    if (error) {
        *error = QStringLiteral("cannot bind UDP %1 port %2: %3")
                     .arg(link::kLinkAddress.toString())
                     .arg(port)
                     .arg(reason);
        if (port < 1024)
            *error += QStringLiteral(" (a port below 1024 needs root or CAP_NET_BIND_SERVICE; "
                                     "ZORVANE_LINK_PORT selects another port)");
    }
    return false;
}

bool THidGateway::servePresence(QString* error) {
    QString reason;
    if (presence_->listen(pathLibs_, &reason))
        return true;
    if (error) {
        const QString path = link::presencePath(pathLibs_);
        *error = reason.contains(path)
                     ? QStringLiteral("cannot serve the presence channel: %1").arg(reason)
                     : QStringLiteral("cannot serve the presence channel %1: %2").arg(path, reason);
    }
    return false;
}

QByteArray THidGateway::IdUDPServer1UDPRead(const QByteArray& datagram) {
    return RunRequest(datagram);
}

QByteArray THidGateway::RunRequest(const QByteArray& name) {
    if (name == link::kDeviceToFile)
        return deviceToFile();
    if (name == link::kFileToDevice)
        return fileToDevice();
    return link::kReplyNoDevice; // unknown operation
}

// There is no device layer yet, so no device can ever be found.
QByteArray THidGateway::deviceToFile() {
    return link::kReplyNoDevice;
}

QByteArray THidGateway::fileToDevice() {
    return link::kReplyNoDevice;
}

} // namespace zorvane::gateway
