#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;

namespace zorvane::link {

// The gateway's local channel: a user-only local socket "gateway.socket" in the workspace
// folder, used only between processes of one user (both ends check the peer's credentials).
// A successful connect means "the gateway runs". A line holding an operation name is answered
// with a line holding its reply code, after any notes on how the operation goes (request_notes.h);
// the line "close" is answered with "closed" before the gateway quits; the line "cancel" asks the
// gateway to stop the requests of this channel, at once, whatever runs.
QString presencePath(const QString& workspace);

// Gateway side.
class PresenceServer : public QObject {
    Q_OBJECT
public:
    // Sends the reply code of one request back, or a note before it; a line for a client that
    // has gone is dropped.
    using Answer = std::function<void(const QByteArray& reply)>;
    using RequestHandler =
        std::function<void(const QByteArray& operation, const Answer& answer, const Answer& note)>;
    // Stops the channel's requests; true when there was one to stop.
    using CancelHandler = std::function<bool()>;

    // Longer request lines end the connection.
    static constexpr qsizetype kMaxLine = 8192;

    explicit PresenceServer(QObject* parent = nullptr);
    ~PresenceServer() override;

    void setRequestHandler(RequestHandler handler) { handler_ = std::move(handler); }
    void setCancelHandler(CancelHandler handler) { cancelHandler_ = std::move(handler); }

    // Serves the channel. A socket file left behind by a gateway that was killed is replaced;
    // a channel that answers belongs to another gateway, and then this fails.
    bool listen(const QString& workspace, QString* error = nullptr);

Q_SIGNALS:
    // A client asked the gateway to close; the answer has already been sent.
    void closeRequested();
    // A process of another user connected; it was cut off unanswered.
    void foreignPeerRefused();

private:
    void onNewConnection();
    QLocalServer* server_;
    RequestHandler handler_;
    CancelHandler cancelHandler_;
};

// The client's side, used by the main program (and tests): one connection per exchange, the
// gateway's user checked as it is made.

// A gateway of this user serves the workspace.
bool gatewayPresent(const QString& workspace);

// Asks a running gateway to close and waits, at most `timeoutMs`, until it has answered.
// Returns false when no gateway answered.
bool closeGateway(const QString& workspace, int timeoutMs = 5000);

// One request: the operation name out, the reply code back (notes passed over). The wait has no
// time limit but ends when the gateway goes away. Nothing is lost on the way (a stream, not
// datagrams), and a gateway of another user is never asked. Any failure gives kReplyLinkFailed.
// Handles no events while it waits: the reply is what the caller acts on next.
QString requestGateway(const QString& workspace, const QString& operation);

// The same request for a window that shows how it goes: the wait handles events (the window is
// drawn and its Cancel can be pressed), each note the gateway sends before its reply is given to
// `onNote` as it comes, and an exit asked of the application ends the wait with
// kReplyLinkFailed.
QString requestGatewayWatching(const QString& workspace, const QString& operation,
                               const std::function<void(const QByteArray& note)>& onNote);

// Asks the gateway to stop the request of this channel that runs or waits, between two of the
// device's commands; that request is then answered kReplyCanceled. True when there was one.
bool cancelGatewayRequest(const QString& workspace);

} // namespace zorvane::link
