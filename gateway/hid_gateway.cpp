/*
 * Serves the main program's link requests against the tracked device. IdUDPServer1 hands each
 * datagram to IdUDPServer1UDPRead, which passes it to RunRequest; the two known request names copy
 * device data into the workspace's exchange file or load that file's lines into the device, and
 * the presence server's close request is re-emitted as closeRequested.
 */
#include "gateway/hid_gateway.h"

#include "gateway/device_controller.h"
#include "gateway/device_transfer.h"
#include "gateway/hid_tracker.h"
#include "gateway/link_server.h"
#include "link/exchange_file.h"
#include "link/link_protocol.h"
#include "link/presence.h"
#include "link/workspace.h"

#include <utility>

namespace zorvane::gateway {

// A null controller is replaced by the default one. transfer_ takes *tracker_, so tracker_ must be
// initialised before it; the QObject members are children of this.
THidGateway::THidGateway(QString workspace, std::unique_ptr<DeviceController> controller,
                         QObject* parent)
    : QObject(parent), pathLibs_(std::move(workspace)),
      IdUDPServer1(new LinkServer(
          [this](const QByteArray& datagram) { return IdUDPServer1UDPRead(datagram); }, this)),
      presence_(new link::PresenceServer(this)),
      tracker_(new HidTracker(controller ? std::move(controller) : createDeviceController(), this)),
      transfer_(std::make_unique<DeviceTransfer>(*tracker_, pathLibs_)) {
    // Signal-to-signal: the close request passes through unchanged.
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
        // A port below 1024, e.g. 80, gets the privilege note and the variable that selects
        // another port.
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
        // The path is added to the message only when the reason does not already contain it.
        const QString path = link::presencePath(pathLibs_);
        *error = reason.contains(path)
                     ? QStringLiteral("cannot serve the presence channel: %1").arg(reason)
                     : QStringLiteral("cannot serve the presence channel %1: %2").arg(path, reason);
    }
    return false;
}

QByteArray THidGateway::IdUDPServer1UDPRead(const QByteArray& datagram) {
    // The datagram is the request name, compared byte for byte.
    return RunRequest(datagram);
}

QByteArray THidGateway::RunRequest(const QByteArray& name) {
    if (name == link::kDeviceToFile)
        return deviceToFile();
    if (name == link::kFileToDevice)
        return fileToDevice();
    // Any other datagram, an empty one included, gets the no-device reply.
    return link::kReplyNoDevice; // unknown operation
}

QByteArray THidGateway::deviceToFile() {
    QList<QByteArray> texts;
    const QByteArray reply = transfer_->readDevice(&texts);
    // When the device gave no text, the transfer's reply goes back as it is.
    if (texts.isEmpty())
        return reply; // the exchange file keeps what it held
    // Otherwise the reply reflects only whether writing the exchange file succeeded.
    return link::writeExchangeLines(link::exchangeFilePath(pathLibs_), texts)
               ? QByteArray(link::kReplyDone)
               : QByteArray(link::kReplyFileWriteFailed);
}

QByteArray THidGateway::fileToDevice() {
    const std::optional<QList<QByteArray>> lines =
        link::readExchangeLines(link::exchangeFilePath(pathLibs_));
    // A file that cannot be read never reaches the device.
    if (!lines)
        return link::kReplyFileReadFailed;
    return transfer_->loadDevice(*lines);
}

} // namespace zorvane::gateway
