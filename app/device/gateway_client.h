#pragma once

#include <QString>

namespace zorvane {

// The main program's side of its gateway: started from the program's own folder when none
// runs for the workspace, asked one request at a time, and closed with the main window.
class GatewayClient {
public:
    GatewayClient(QString programFolder, QString workspace);

    // Starts the gateway unless one already serves the workspace.
    void startIfAbsent();
    // Sends one operation and waits for its reply code; "35887" when there is no answer.
    QString request(const QString& operation) const;
    // Asks a running gateway to close, whether or not this run started it.
    void close();
    // Ends the gateway this run started, for a start-up that goes no further; it may not be
    // listening yet, so it is told by signal.
    void stopStartedGateway();

    const QString& workspace() const { return workspace_; }

private:
    QString programFolder_;
    QString workspace_;
    qint64 startedPid_ = 0;
};

} // namespace zorvane
