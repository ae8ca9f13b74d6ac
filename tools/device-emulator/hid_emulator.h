#pragma once

#include "gateway/backends/device_ids.h"
#include "gateway/backends/device_model.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <map>

class QLocalServer;
class QLocalSocket;
class QSocketNotifier;

namespace zorvane::emulator {

// Emulated USB HID devices, served to the gateway's emulator backend over a local socket.
// Each device has its own memory and faults and can be plugged in and out; one client at a
// time may use a device.
class HidEmulator : public QObject {
    Q_OBJECT
public:
    static constexpr int kOutputReportLength = 65;

    explicit HidEmulator(QObject* parent = nullptr);
    ~HidEmulator() override;

    // Serves the socket at `path`, replacing a stale one.
    bool listen(const QString& path, QString* error = nullptr);
    QString socketPath() const;

    quint32 addDevice(quint16 vendorId = gateway::kDeviceVendorId,
                      quint16 productId = gateway::kDeviceProductId, bool plugged = true);
    void plug(quint32 id);
    void unplug(quint32 id);
    bool isPlugged(quint32 id) const;
    // Whether a client has checked the device out.
    bool isOpen(quint32 id) const;

    // Every answer waits for the next boundary of `ms`-millisecond frames of the steady clock
    // (CLOCK_MONOTONIC, frames counted from its zero), as a full-speed USB device answers once a
    // 1 ms frame at best. A late answer (Faults::lateAnswerMs) takes the boundary after its
    // delay. 0: answers go at once.
    void setFrameMs(int ms);

    DeviceModel& model(quint32 id);
    Faults& faults(quint32 id);
    // Every command the device received, in order.
    const QList<quint8>& commandLog(quint32 id) const;

Q_SIGNALS:
    void opened(quint32 id);
    void closed(quint32 id);
    void commandReceived(quint32 id, quint8 command);

private:
    struct Device {
        quint16 vendorId = 0;
        quint16 productId = 0;
        bool plugged = false;
        QPointer<QLocalSocket> owner;
        DeviceModel model;
        Faults faults;
        QList<quint8> log;
    };

    void onNewConnection();
    void onReadyRead(QLocalSocket* client);
    void onOutput(quint32 id, QLocalSocket* client, const QByteArray& report);
    void release(QLocalSocket* client);
    void sendAtFrame(quint32 id, QLocalSocket* client, const QByteArray& message, int lateMs);
    void sendDueAnswers();
    void armFrameTimer();
    void sendArrival(QLocalSocket* client, quint32 id);
    void broadcast(const QByteArray& message);
    static void send(QLocalSocket* client, const QByteArray& message);

    QLocalServer* server_;
    QList<QLocalSocket*> clients_;
    QHash<QLocalSocket*, QByteArray> buffers_; // bytes not yet a whole message, per client
    std::map<quint32, Device> devices_;
    quint32 nextId_ = 1;

    // Answers waiting for their frame, by the time they are due.
    struct Due {
        qint64 atNs;
        quint32 id;
        QPointer<QLocalSocket> client;
        QByteArray message;
    };
    int frameMs_ = 0;
    int frameTimer_ = -1; // a timerfd, armed for the first answer due
    QSocketNotifier* frameNotifier_ = nullptr;
    std::deque<Due> due_;
};

} // namespace zorvane::emulator
