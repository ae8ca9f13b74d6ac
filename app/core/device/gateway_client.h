#pragma once

#include "link/request_notes.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace zorvane {

// The main program's side of its gateway: started from the program's own folder when none
// runs for the workspace (also again, before a request, when it has gone away), asked one
// request at a time over the user's local channel, and closed with the main window. A gateway
// it started also ends by itself once this process is gone, however it ended.
class GatewayClient {
public:
    // With `demoDevice`, the gateway runs the built-in demo device instead of real ones.
    GatewayClient(QString programFolder, QString workspace, bool demoDevice = false);
    ~GatewayClient();
    GatewayClient(const GatewayClient&) = delete;
    GatewayClient& operator=(const GatewayClient&) = delete;

    // Starts the gateway unless one already serves the workspace.
    void startIfAbsent();
    // Sends one operation and waits for its reply code; link::kReplyLinkFailed when there is no
    // answer. The wait handles events (the window's Cancel works); the gateway's notes on how
    // the operation goes are given to `onNote` as they come.
    QString request(const QString& operation,
                    const std::function<void(const QByteArray& note)>& onNote = {});
    // Asks the gateway to stop the request that runs, between two of the device's commands;
    // false when it had none of ours (yet) to stop.
    bool cancel();
    // Asks a running gateway to close, whether or not this run started it.
    void close();

    // The device the last request worked on, as the gateway named it in its note; none when
    // that request found no device (or the gateway sends no such note).
    const std::optional<link::DeviceIdentity>& lastDevice() const { return lastDevice_; }

    // Why the gateway may be unreachable: the last line of its log, or why it could not be
    // started; empty when nothing is known.
    QString lastDiagnostic() const;

    const QString& workspace() const { return workspace_; }

private:
    bool start();
    // Collects the gateways this client started that have ended, so that none lingers as a
    // zombie.
    void reapEnded();

    // A gateway started and not yet collected, and the write end of its lifeline.
    struct Started {
        qint64 pid;
        int lifeline;
    };

    QString programFolder_;
    QString workspace_;
    QString startFailure_;
    std::vector<Started> started_;
    bool demoDevice_ = false;
    std::optional<link::DeviceIdentity> lastDevice_;
};

// The text of a reply the catalogue has no text for (the device holds nothing, its memory does
// not read as records, it answers too slowly), in the program's own words; empty for every other
// reply, which is an identifier of the catalogue's texts.
QString ownReplyText(const QString& reply);

} // namespace zorvane
