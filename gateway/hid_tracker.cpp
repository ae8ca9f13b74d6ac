/*
 * Keeps at most one device with the expected vendor and product ids checked out. An arrival while
 * none is held walks the controller's whole list and keeps the first that checkOut grants; a
 * removal matching the held device releases it. Its input reports are copied into replyBuffer,
 * with the report id in received.
 */
#include "gateway/hid_tracker.h"

#include "gateway/device_ids.h"

#include <algorithm>
#include <cstring>

namespace zorvane::gateway {

HidTracker::HidTracker(std::unique_ptr<DeviceController> controller, QObject* parent)
    : QObject(parent), HidCtl(std::move(controller)) {
    connect(HidCtl.get(), &DeviceController::arrival, this, &HidTracker::HidCtlArrival);
    connect(HidCtl.get(), &DeviceController::removal, this, &HidTracker::HidCtlRemoval);
}

HidTracker::~HidTracker() {
    current_.reset(); // returned before the controller goes
}

// Which device arrived is not used; the full list is walked, so a device left over from an earlier
// refusal can be taken now.
void HidTracker::HidCtlArrival(const HidDeviceInfo&) {
    if (current_)
        return;
    const QList<HidDeviceInfo> devices = HidCtl->devices();
    for (int index = 0; index < devices.size(); ++index)
        if (!HidCtlEnumerate(devices[index], index))
            break;
}

// Returns false to stop the walk once a device is held; non-matching or refused devices keep it
// going.
bool HidTracker::HidCtlEnumerate(const HidDeviceInfo& device, int) {
    if (device.vendorId != kDeviceVendorId || device.productId != kDeviceProductId)
        return true;
    std::unique_ptr<HidDevice> taken = HidCtl->checkOut(device);
    if (!taken)
        return true; // in use elsewhere: perhaps another one of ours is free
    current_ = std::move(taken);
    connect(current_.get(), &HidDevice::inputReport, this, &HidTracker::onInputReport);
    Q_EMIT currentChanged();
    return false;
}

void HidTracker::HidCtlRemoval(const HidDeviceInfo& device) {
    if (!current_ || current_->info() != device)
        return;
    current_.reset();
    Q_EMIT currentChanged();
}

void HidTracker::onInputReport(quint8 reportId, const QByteArray& data) {
    received = reportId;
    // Only the first kReplyBufferSize bytes are kept, and each report overwrites the last one
    // rather than queueing.
    replyLength = static_cast<int>(std::min<qsizetype>(data.size(), kReplyBufferSize));
    std::memcpy(replyBuffer, data.constData(), static_cast<size_t>(replyLength));
}

} // namespace zorvane::gateway
