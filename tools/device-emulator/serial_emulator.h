#pragma once

#include "gateway/backends/device_model.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QSocketNotifier;

namespace zorvane::emulator {

// An emulated device on a serial port: a pseudo-terminal whose other end speaks the device's
// frames. Link a port name to slavePath() to make the gateway find it.
class SerialEmulator : public QObject {
    Q_OBJECT
public:
    // Throws std::system_error when no pseudo-terminal can be had.
    explicit SerialEmulator(QObject* parent = nullptr);
    ~SerialEmulator() override;

    SerialEmulator(const SerialEmulator&) = delete;
    SerialEmulator& operator=(const SerialEmulator&) = delete;

    QString slavePath() const { return slavePath_; }
    DeviceModel& model() { return model_; }
    Faults& faults() { return faults_; }
    const QList<quint8>& commandLog() const { return log_; }

    // Sends raw bytes to the port, as line noise would.
    void inject(const QByteArray& bytes);

Q_SIGNALS:
    void commandReceived(quint8 command);

private:
    void onReadable();
    void handle(quint8 command, const QByteArray& payload);
    void write(const QByteArray& bytes);

    int master_ = -1;
    int slave_ =
        -1; // held open so that the master never sees a hang-up between the gateway's opens
    QString slavePath_;
    QSocketNotifier* notifier_ = nullptr;
    QByteArray received_;
    DeviceModel model_;
    Faults faults_;
    QList<quint8> log_;
};

} // namespace zorvane::emulator
