/*
 * Serves the main program's requests: LinkServer hands each datagram to runRequest, and the
 * presence server's close request is re-emitted as closeRequested. The two known requests move
 * data between the tracked device, through DeviceTransfer, and the workspace's exchange file.
 */
#include "gateway/gateway_service.h"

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

// A null controller is replaced by the default one. transfer_ is built from *tracker_, so tracker_
// must be initialised first; the QObject members are children of this.
GatewayService::GatewayService(QString workspace, std::unique_ptr<DeviceController> controller,
                               QObject* parent)
    : QObject(parent), workspace_(std::move(workspace)),
      udpLink_(
          new LinkServer([this](const QByteArray& request) { return runRequest(request); }, this)),
      presence_(new link::PresenceServer(this)),
      tracker_(new HidTracker(controller ? std::move(controller) : createDeviceController(), this)),
      transfer_(std::make_unique<DeviceTransfer>(*tracker_, workspace_)) {
    // Signal-to-signal: the presence server's request is passed on unchanged.
    connect(presence_, &link::PresenceServer::closeRequested, this,
            &GatewayService::closeRequested);
}

GatewayService::~GatewayService() = default;

bool GatewayService::bindLink(quint16 port, QString* error) {
    QString reason;
    if (udpLink_->bind(link::kLinkAddress, port, &reason))
        return true;
    if (error) {
        *error = QStringLiteral("cannot bind UDP %1 port %2: %3")
                     .arg(link::kLinkAddress.toString())
                     .arg(port)
                     .arg(reason);
        // Ports below 1024 get a hint, e.g. port 80 appends the privilege note and the variable
        // that picks another port.
        if (port < 1024)
            *error += QStringLiteral(" (a port below 1024 needs root or CAP_NET_BIND_SERVICE; "
                                     "ZORVANE_LINK_PORT selects another port)");
    }
    return false;
}

bool GatewayService::servePresence(QString* error) {
    QString reason;
    if (presence_->listen(workspace_, &reason))
        return true;
    if (error) {
        // When the reason already contains the presence path, the path is not repeated.
        const QString path = link::presencePath(workspace_);
        *error = reason.contains(path)
                     ? QStringLiteral("cannot serve the presence channel: %1").arg(reason)
                     : QStringLiteral("cannot serve the presence channel %1: %2").arg(path, reason);
    }
    return false;
}

QByteArray GatewayService::runRequest(const QByteArray& name) {
    if (name == link::kDeviceToFile)
        return deviceToFile();
    if (name == link::kFileToDevice)
        return fileToDevice();
    // Any other datagram, an empty one included, gets the no-device reply.
    return link::kReplyNoDevice; // unknown operation
}

QByteArray GatewayService::deviceToFile() {
    QList<QByteArray> texts;
    const QByteArray reply = transfer_->readDevice(&texts);
    // When texts holds something, the reply depends only on the file write, not on the transfer's
    // own reply.
    if (texts.isEmpty())
        return reply; // the exchange file keeps what it held
    return link::writeExchangeLines(link::exchangeFilePath(workspace_), texts)
               ? QByteArray(link::kReplyDone)
               : QByteArray(link::kReplyFileWriteFailed);
}

QByteArray GatewayService::fileToDevice() {
    const std::optional<QList<QByteArray>> lines =
        link::readExchangeLines(link::exchangeFilePath(workspace_));
    // A file that cannot be read is never loaded into the device.
    if (!lines)
        return link::kReplyFileReadFailed;
    return transfer_->loadDevice(*lines);
}

} // namespace zorvane::gateway
