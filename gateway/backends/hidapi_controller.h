#pragma once

#include "gateway/backends/device_controller.h"

#include <QSet>

class QTimer;

namespace zorvane::gateway {

// The system's HID devices through hidapi. hidraw has no hot-plug notification, so arrivals and
// removals come from comparing enumerations on a short timer; a device whose reading or
// writing fails counts as removed at once, so that the same node coming back is an arrival.
class HidapiController : public DeviceController {
    Q_OBJECT
public:
    static constexpr int kScanIntervalMs = 250;

    // `sysfs` is where the devices' report descriptors are read (/sys on a real system).
    explicit HidapiController(QObject* parent = nullptr, QString sysfs = QStringLiteral("/sys"));
    ~HidapiController() override;

    QList<HidDeviceInfo> devices() const override { return devices_; }
    std::unique_ptr<HidDevice> checkOut(const HidDeviceInfo& device,
                                        CheckOutFailure* why = nullptr) override;

    // Enumerates again now (the timer does it every kScanIntervalMs).
    void scan() { scan(true); }

private:
    void scan(bool announce);
    void deviceFailed(const HidDeviceInfo& device);

    QString sysfs_;
    QList<HidDeviceInfo> devices_;
    QSet<QByteArray> checkedOut_;
    QTimer* timer_;
    bool initialised_ = false;
};

} // namespace zorvane::gateway
