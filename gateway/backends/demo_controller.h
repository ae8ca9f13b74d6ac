#pragma once

#include "gateway/backends/device_controller.h"

#include <QString>

#include <memory>

namespace zorvane::gateway {

class DemoDevice;

// The demo device: one device of ours, always plugged in, built into the gateway for people
// without hardware. Its firmware is the emulator's model; its memory is kept in the workspace
// ("demo-device.bin") between runs, so that what was written can be read back after a restart.
class DemoController : public DeviceController {
    Q_OBJECT
public:
    explicit DemoController(QString workspace, QObject* parent = nullptr);
    ~DemoController() override;

    QList<HidDeviceInfo> devices() const override;
    std::unique_ptr<HidDevice> checkOut(const HidDeviceInfo& device,
                                        CheckOutFailure* why = nullptr) override;

    static QString memoryFile(const QString& workspace);

private:
    friend class DemoDevice;
    void save();

    struct State;
    std::unique_ptr<State> state_;
};

} // namespace zorvane::gateway
