#pragma once

#include "gateway/backends/device_controller.h"
#include "gateway/service/request_queue.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <memory>

namespace zorvane::link {
class PresenceServer;
}

namespace zorvane::gateway {

class DeviceTransfer;
class HidTracker;
class LinkServer;

// The gateway: the local channel by which the main program of this user finds it, sends its
// requests and closes it; the UDP link for other callers of this user; the device it keeps
// track of; and the requests, run one at a time against it. Diagnostics go to the workspace's
// gateway log.
class GatewayService : public QObject {
    Q_OBJECT
public:
    // UDP requests that may wait behind the one that runs; more are dropped (and logged). The
    // main program's requests over the local channel are never dropped.
    static constexpr qsizetype kMaxWaiting = 64;

    // `workspace` is the workspace folder, ending with "/"; it must exist before
    // servePresence(). `controller` lists the devices (createDeviceController() by default).
    explicit GatewayService(QString workspace, std::unique_ptr<DeviceController> controller = {},
                            QObject* parent = nullptr);
    ~GatewayService() override;

    // Binds the UDP link on 127.0.0.1. On failure *error names the address, the port and the
    // reason; the gateway goes on without it.
    bool bindLink(quint16 port, QString* error);

    // Serves the local channel in the workspace folder. Fails when another gateway already
    // serves it there.
    bool servePresence(QString* error);

    // Performs one request and returns its reply code. `name` is the whole request, compared
    // byte for byte. A request that fails unexpectedly is answered with its failure code; an
    // unknown one with kReplyNoDevice, and logged.
    QByteArray runRequest(const QByteArray& name);

    // Writes one line to the gateway log; a problem is marked for the main program to show,
    // and also goes to the standard error.
    void log(const QString& line, bool problem = false) const;

    const QString& workspace() const { return workspace_; }
    HidTracker& tracker() const { return *tracker_; }

Q_SIGNALS:
    // The main program asked the gateway to close; it has been answered already.
    void closeRequested();

private:
    // Lines of one kind go to the log at most once a second, with how many more there were.
    struct LogThrottle {
        QElapsedTimer logged;
        int unlogged = 0;
    };

    void submit(const QByteArray& request, const RequestQueue::Answer& answer, bool udp);
    void logThrottled(LogThrottle& throttle, const QString& line);
    void noteDropped(const QString& what);
    void noteNoRoom();
    QByteArray deviceToFile();
    QByteArray fileToDevice();

    QString workspace_;
    RequestQueue queue_;
    LinkServer* udpLink_;
    link::PresenceServer* presence_;
    HidTracker* tracker_;
    std::unique_ptr<DeviceTransfer> transfer_;
    LogThrottle dropped_;
    LogThrottle unknown_;
};

} // namespace zorvane::gateway
