#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace zorvane::link {
class PresenceServer;
}

#include "gateway/device_controller.h"

#include <memory>

namespace zorvane::gateway {

class DeviceTransfer;
class HidTracker;
class LinkServer;

// The gateway: the link socket that the main program sends its requests to, the presence
// channel by which the main program finds and closes it, the device it keeps track of, and the
// requests performed against it.
class GatewayService : public QObject {
    Q_OBJECT
public:
    // `workspace` is the workspace folder, ending with "/"; it must exist before
    // servePresence(). `controller` lists the devices (createDeviceController() by default).
    explicit GatewayService(QString workspace, std::unique_ptr<DeviceController> controller = {},
                            QObject* parent = nullptr);
    ~GatewayService() override;

    // Binds the link socket on 127.0.0.1. On failure *error names the address, the port
    // and the reason.
    bool bindLink(quint16 port, QString* error);

    // Serves the presence channel in the workspace folder. Fails when another gateway
    // already serves it there.
    bool servePresence(QString* error);

    // Performs one request and returns its reply code. `name` is the whole datagram,
    // compared byte for byte.
    QByteArray runRequest(const QByteArray& name);

    const QString& workspace() const { return workspace_; }
    HidTracker& tracker() const { return *tracker_; }

Q_SIGNALS:
    // The main program asked the gateway to close; it has been answered already.
    void closeRequested();

private:
    QByteArray deviceToFile();
    QByteArray fileToDevice();

    QString workspace_;
    LinkServer* udpLink_;
    link::PresenceServer* presence_;
    HidTracker* tracker_;
    std::unique_ptr<DeviceTransfer> transfer_;
};

} // namespace zorvane::gateway
