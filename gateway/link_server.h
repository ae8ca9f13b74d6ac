#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <functional>

class QUdpSocket;

namespace zorvane::gateway {

// The gateway's end of the request/reply link: one UDP socket; every datagram that arrives
// is handed to the handler and its result goes back to the sender as one datagram.
// Requests are handled one at a time in arrival order, also when the handler pumps events
// while it waits for a device.
class LinkServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<QByteArray(const QByteArray& request)>;

    // Longer datagrams are cut to this size, as the receive buffer of the link always was.
    static constexpr qint64 kMaxDatagram = 8192;

    explicit LinkServer(Handler handler, QObject* parent = nullptr);
    ~LinkServer() override;

    // Binds exclusively: a port that another socket holds, even one that allows sharing,
    // is an error (with the reason in *error), never a silently shared port.
    bool bind(const QHostAddress& address, quint16 port, QString* error = nullptr);

    quint16 localPort() const;

private:
    void onReadyRead();

    Handler handler_;
    QUdpSocket* socket_;
    bool serving_ = false;
};

} // namespace zorvane::gateway
