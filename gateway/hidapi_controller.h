#pragma once

#include "gateway/device_controller.h"

#include <QSet>

class QTimer;

namespace zorvane::gateway {

// The system's HID devices through hidapi. hidraw has no hot-plug notification, so arrivals and
// removals come from comparing enumerations on a short timer.
class HidapiController : public DeviceController {
    Q_OBJECT
public:
    static constexpr int kScanIntervalMs = 250;

    explicit HidapiController(QObject* parent = nullptr);
    ~HidapiController() override;

    QList<HidDeviceInfo> devices() const override { return devices_; }
    std::unique_ptr<HidDevice> checkOut(const HidDeviceInfo& device) override;

private:
    void scan(bool announce);

    QList<HidDeviceInfo> devices_;
    QSet<QByteArray> checkedOut_;
    QTimer* timer_;
    bool initialised_ = false;
};

} // namespace zorvane::gateway
