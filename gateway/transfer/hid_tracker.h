#pragma once

#include "gateway/backends/device_controller.h"

#include <QByteArray>
#include <QObject>

#include <memory>

namespace zorvane::gateway {

// Keeps the current device: the first plugged-in device with our vendor and product ids,
// checked out of the controller while it stays plugged in, and the last input report it sent.
class HidTracker : public QObject {
    Q_OBJECT
public:
    static constexpr int kReplyBufferSize = 66;

    explicit HidTracker(std::unique_ptr<DeviceController> controller, QObject* parent = nullptr);
    ~HidTracker() override;

    HidDevice* current() const { return current_.get(); }
    // No device is current, but one of ours is plugged in that this user may not open.
    bool deniedDevice() const { return !current_ && denied_; }
    // Without a current device, tries the plugged-in devices again (a device rule may have
    // been installed since).
    void retake();
    // Waits for the next input report (`received` cleared before), handling events meanwhile.
    // False when none came within `ms` milliseconds.
    bool waitForInputReport(int ms);

    // Set by every input report to its report id; the transfer clears it before each command.
    quint8 received = 0;
    // The data of the last input report (zero-filled at first), and how many bytes it had.
    unsigned char replyBuffer[kReplyBufferSize] = {};
    int replyLength = 0;

Q_SIGNALS:
    void currentChanged();

private:
    void onArrival(const HidDeviceInfo& device);
    // Checks the device out when it is ours and free; false once one was taken.
    bool takeIfOurs(const HidDeviceInfo& device);
    void onRemoval(const HidDeviceInfo& device);
    void drop();
    void onInputReport(quint8 reportId, const QByteArray& data);

    std::unique_ptr<DeviceController> controller_;
    std::unique_ptr<HidDevice> current_;
    bool denied_ = false;
};

} // namespace zorvane::gateway
