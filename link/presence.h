#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLocalSocket;

namespace zorvane::link {

// The gateway's presence channel: a user-only local socket "gateway.socket" in the workspace
// folder. A successful connect means "the gateway runs"; the request "close" is answered with
// "closed" before the gateway quits.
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

// A connection to the presence channel held open while the main program waits on the gateway:
// its descriptor turns readable when the gateway goes away, killed or not.
class PresenceWatch {
public:
    explicit PresenceWatch(const QString& workspace);
    ~PresenceWatch();
    PresenceWatch(const PresenceWatch&) = delete;
    PresenceWatch& operator=(const PresenceWatch&) = delete;

    // False when no gateway answered the channel; then there is nothing to watch.
    bool watching() const { return descriptor_ >= 0; }
    // The descriptor to wait on, -1 when not watching.
    int descriptor() const { return descriptor_; }
    // After the descriptor turned readable: true when the gateway has gone.
    bool gone();

private:
    std::unique_ptr<QLocalSocket> socket_;
    int descriptor_ = -1;
};

// Asks a running gateway to close and waits until it has answered. Returns false when no
// gateway answered.
bool closeGateway(const QString& workspace, int timeoutMs = 5000);

} // namespace zorvane::link
