#include "gateway/transfer/hid_tracker.h"

#include "gateway/backends/device_ids.h"

#include <algorithm>
#include <cstring>

namespace zorvane::gateway {

HidTracker::HidTracker(std::unique_ptr<DeviceController> controller, QObject* parent)
    : QObject(parent), controller_(std::move(controller)) {
    connect(controller_.get(), &DeviceController::arrival, this, &HidTracker::onArrival);
    connect(controller_.get(), &DeviceController::removal, this, &HidTracker::onRemoval);
}

HidTracker::~HidTracker() {
    current_.reset(); // returned before the controller goes
}

void HidTracker::onArrival(const HidDeviceInfo&) {
    retake();
}

bool HidTracker::waitForInputReport(int ms) {
    return controller_->waitForInput([this] { return received != 0; }, ms);
}

void HidTracker::retake() {
    if (current_)
        return;
    denied_ = false;
    for (const HidDeviceInfo& device : controller_->devices())
        if (!takeIfOurs(device))
            break;
}

bool HidTracker::takeIfOurs(const HidDeviceInfo& device) {
    if (device.vendorId != kDeviceVendorId || device.productId != kDeviceProductId)
        return true;
    CheckOutFailure why = CheckOutFailure::None;
    std::unique_ptr<HidDevice> taken = controller_->checkOut(device, &why);
    if (!taken) {
        // In use elsewhere, or not ours to open: perhaps another one of ours will do.
        denied_ = denied_ || why == CheckOutFailure::Denied;
        return true;
    }
    current_ = std::move(taken);
    connect(current_.get(), &HidDevice::inputReport, this, &HidTracker::onInputReport);
    // A device that stops working is as good as unplugged; another one of ours may take over.
    connect(current_.get(), &HidDevice::failed, this, [this] {
        drop();
        retake();
    });
    Q_EMIT currentChanged();
    return false;
}

void HidTracker::onRemoval(const HidDeviceInfo& device) {
    if (!current_ || current_->info() != device)
        return;
    drop();
}

void HidTracker::drop() {
    if (!current_)
        return;
    // Deleted later: this may run inside one of the device's own signals.
    current_.release()->deleteLater();
    Q_EMIT currentChanged();
}

void HidTracker::onInputReport(quint8 reportId, const QByteArray& data) {
    received = reportId;
    replyLength = static_cast<int>(std::min<qsizetype>(data.size(), kReplyBufferSize));
    std::memcpy(replyBuffer, data.constData(), static_cast<size_t>(replyLength));
}

} // namespace zorvane::gateway
