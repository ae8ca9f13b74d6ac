#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace zorvane::link {

// The gateway's presence channel: a user-only local socket in the workspace folder, named
// after the gateway's window class and caption. A successful connect means "the gateway
// runs"; the request "close" is answered with "closed" before the gateway quits.
QString presencePath(const QString& workspace);

// Gateway side.
class PresenceServer : public QObject {
    Q_OBJECT
public:
    explicit PresenceServer(QObject* parent = nullptr);
    ~PresenceServer() override;

    // Serves the channel. A socket file left behind by a gateway that was killed is replaced;
    // a channel that answers belongs to another gateway, and then this fails.
    bool listen(const QString& workspace, QString* error = nullptr);

Q_SIGNALS:
    // A client asked the gateway to close; the answer has already been sent.
    void closeRequested();

private:
    void onNewConnection();
    QLocalServer* server_;
};

// Main program side.
bool gatewayPresent(const QString& workspace);

// Asks a running gateway to close and waits until it has answered. Returns false when no
// gateway answered.
bool closeGateway(const QString& workspace, int timeoutMs = 5000);

} // namespace zorvane::link
