#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <functional>

class QUdpSocket;

namespace zorvane::gateway {

// The gateway's UDP end of the link, for callers other than the main program: every datagram
// whose sending socket belongs to this user is handed on as a request, and its reply goes back
// to the sender as one datagram. Datagrams from other users' sockets are dropped unanswered.
class LinkServer : public QObject {
    Q_OBJECT
public:
    using Answer = std::function<void(const QByteArray& reply)>;
    // Takes a request; calls the answer once its reply is known (possibly later).
    using Submit = std::function<void(const QByteArray& request, Answer answer)>;
    // Who owns the socket a datagram came from; the kernel's tables by default.
    using OwnerOf = std::function<std::optional<uint>(const QHostAddress&, quint16)>;
    // Whether a request would be taken now.
    using HasRoom = std::function<bool()>;

    // Longer datagrams are cut to this size, as the receive buffer of the link always was.
    static constexpr qint64 kMaxDatagram = 8192;
    // Datagrams taken per turn of the event loop: a flood must not starve the device.
    static constexpr int kDatagramsPerTurn = 32;
    // How long a sender found foreign stays known as such without another look at the tables.
    static constexpr int kForeignMemoryMs = 1000;

    explicit LinkServer(Submit submit, QObject* parent = nullptr);
    ~LinkServer() override;

    void setOwnerLookup(OwnerOf ownerOf) { ownerOf_ = std::move(ownerOf); }
    // While there is no room, datagrams are dropped before their sender is looked up: a flood
    // then costs one receive a datagram, not a read of the kernel's tables.
    void setRoomCheck(HasRoom hasRoom) { hasRoom_ = std::move(hasRoom); }

    // Binds exclusively: a port that another socket holds, even one that allows sharing,
    // is an error (with the reason in *error), never a silently shared port.
    bool bind(const QHostAddress& address, quint16 port, QString* error = nullptr);

    quint16 localPort() const;

Q_SIGNALS:
    // A datagram whose sender is not this user's (or cannot be told) was dropped.
    void foreignDatagramDropped(const QHostAddress& address, quint16 port);
    // A datagram came while there was no room for another request, and was dropped.
    void datagramDroppedForRoom();

private:
    void onReadyRead();
    bool fromThisUser(const QHostAddress& address, quint16 port);

    Submit submit_;
    OwnerOf ownerOf_;
    HasRoom hasRoom_;
    QUdpSocket* socket_;
    QHash<QPair<QString, quint16>, qint64> foreign_; // sender -> when it was found foreign
    QElapsedTimer clock_;
};

} // namespace zorvane::gateway
