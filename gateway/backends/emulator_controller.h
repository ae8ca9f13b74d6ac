#pragma once

#include "gateway/backends/device_controller.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>

class QSocketNotifier;
class QTimer;

namespace zorvane::gateway {

class EmulatedHidDevice;

// Devices of the device emulator, reached over its local socket. While the emulator is not
// there the controller lists no device and keeps trying to connect, so an emulator started
// later shows up as an arrival.
//
// The socket is used directly, not through QLocalSocket (which switches its write notifier on
// and off around every write, each switch waking the event loop once more). While a command
// waits for its answer, the thread sleeps in a read of the socket itself, so that a command
// costs one write and one read; events are handled between reads at least every
// kEventSliceMs.
class EmulatorController : public DeviceController {
    Q_OBJECT
public:
    // With `waitForDevices`, the constructor connects at once and takes the emulator's device
    // list (within a short bound), so that devices plugged in before the gateway started are
    // known before the first request. Tests that serve the emulator on the same thread pass
    // false.
    explicit EmulatorController(QString socketPath, bool waitForDevices = true,
                                QObject* parent = nullptr);
    ~EmulatorController() override;

    QList<HidDeviceInfo> devices() const override;
    std::unique_ptr<HidDevice> checkOut(const HidDeviceInfo& device,
                                        CheckOutFailure* why = nullptr) override;
    bool waitForInput(const std::function<bool()>& answered, int ms) override;

    // How long events may wait while the thread waits for the emulator (and, at most, how much
    // later than asked a wait for an answer may end).
    static constexpr int kEventSliceMs = 10;

private:
    friend class EmulatedHidDevice;

    struct Entry {
        quint32 id = 0;
        HidDeviceInfo info;
        int outputReportLength = 0;
        QString product;
        QString serial;
    };

    bool connected() const { return fd_ >= 0; }
    void connectNow();
    bool openSocket();
    void closeSocket();
    // Reads from the socket into the buffer: 1 when it read bytes, 0 when there were none (at
    // once, or within kEventSliceMs when `wait`), -1 when the emulator has gone.
    int receive(bool wait = false);
    void onReadable();
    void onWritable();
    void onDisconnected();
    void handleBuffered(bool announceLater);
    void forget(quint32 id, bool announce);
    bool send(const QByteArray& message);
    void released(quint32 id);
    // Takes in what the emulator has sent so far and drops the input reports of one device.
    void dropWaitingInputs(quint32 id);

    QString path_;
    int fd_ = -1;
    QSocketNotifier* readable_ = nullptr;
    QSocketNotifier* writable_ = nullptr; // only while `unsent_` holds bytes
    QTimer* reconnect_;
    QByteArray buffer_;
    QByteArray unsent_; // what the socket did not take at once, sent in order before the rest
    bool ready_ = false;
    quint32 droppingInputsOf_ = 0;                  // device ids start at 1
    QElapsedTimer sinceEvents_;                     // since events were last handled
    QList<Entry> entries_;                          // plugged in, in arrival order
    QHash<quint32, EmulatedHidDevice*> checkedOut_; // devices in use, by emulator id
};

} // namespace zorvane::gateway
