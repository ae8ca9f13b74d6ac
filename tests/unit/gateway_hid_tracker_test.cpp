// Which device becomes the gateway's current device as devices come and go.
#include "gateway/backends/device_ids.h"
#include "gateway/transfer/hid_tracker.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace zorvane::gateway;

namespace {

class FakeDevice : public HidDevice {
public:
    explicit FakeDevice(HidDeviceInfo info) : info_(std::move(info)) {}
    const HidDeviceInfo& info() const override { return info_; }
    int outputReportLength() const override { return 65; }
    bool writeOutputReport(const QByteArray&) override { return true; }
    QString productString() const override { return {}; }
    QString serialString() const override { return {}; }
    // Lets a test push an input report through the same signal a real device would raise, so the
    // tracker's handling runs unchanged.
    void send(quint8 id, const QByteArray& data) { Q_EMIT inputReport(id, data); }

private:
    HidDeviceInfo info_;
};

class FakeController : public DeviceController {
public:
    QList<HidDeviceInfo> devices() const override { return plugged; }
    std::unique_ptr<HidDevice> checkOut(const HidDeviceInfo& device,
                                        CheckOutFailure* why) override {
        // Checking out fails as Busy both for a device no longer plugged and for a path listed in
        // `busy`; either way the tracker gets no device.
        if (!plugged.contains(device) || busy.contains(device.path)) {
            if (why)
                *why = CheckOutFailure::Busy;
            return nullptr;
        }
        auto taken = std::make_unique<FakeDevice>(device);
        // The tracker owns the returned device; `last` keeps a raw pointer so a test can make it
        // send reports.
        last = taken.get();
        return taken;
    }
    void plug(const HidDeviceInfo& device) {
        // The list is updated before the signal, so a tracker that rescans `devices()` on arrival
        // already sees the new one.
        plugged.append(device);
        Q_EMIT arrival(device);
    }
    void unplug(const HidDeviceInfo& device) {
        plugged.removeAll(device);
        Q_EMIT removal(device);
    }

    QList<HidDeviceInfo> plugged;
    QSet<QByteArray> busy;
    FakeDevice* last = nullptr;
};

const HidDeviceInfo ours{"ours", kDeviceVendorId, kDeviceProductId};
const HidDeviceInfo oursToo{"ours-too", kDeviceVendorId, kDeviceProductId};
const HidDeviceInfo otherProduct{"other-product", kDeviceVendorId, kDeviceProductId + 1};
const HidDeviceInfo otherVendor{"other-vendor", kDeviceVendorId + 1, kDeviceProductId};

struct Fixture {
    // `controller` is declared before `tracker`, so the pointer is set before the tracker takes
    // ownership of it; it stays valid only as long as `tracker` lives.
    Fixture()
        : controller(new FakeController), tracker(std::unique_ptr<DeviceController>(controller)) {}
    QByteArray currentPath() const {
        return tracker.current() ? tracker.current()->info().path : QByteArray("none");
    }
    FakeController* controller;
    HidTracker tracker;
};

} // namespace

TEST(HidTracker, TakesOnlyOurVendorAndProduct) {
    Fixture f;
    f.controller->plug(otherProduct);
    f.controller->plug(otherVendor);
    EXPECT_EQ(f.currentPath(), "none");
    f.controller->plug(ours);
    EXPECT_EQ(f.currentPath(), "ours");
}

TEST(HidTracker, FirstFoundStaysUntilRemoved) {
    Fixture f;
    f.controller->plug(ours);
    f.controller->plug(oursToo);
    EXPECT_EQ(f.currentPath(), "ours");

    // A removal of a device that was never plugged leaves the current one in place.
    f.controller->unplug(otherVendor); // never ours: ignored
    EXPECT_EQ(f.currentPath(), "ours");
    f.controller->unplug(ours);
    EXPECT_EQ(f.currentPath(), "none"); // the other one waits for the next arrival
    // Any arrival makes the tracker look again, even one it will not take, and that is when the
    // waiting `ours-too` gets picked.
    f.controller->plug(otherProduct);
    EXPECT_EQ(f.currentPath(), "ours-too");
}

TEST(HidTracker, ReplugMakesItCurrentAgain) {
    Fixture f;
    f.controller->plug(ours);
    f.controller->unplug(ours);
    EXPECT_EQ(f.currentPath(), "none");
    f.controller->plug(ours);
    EXPECT_EQ(f.currentPath(), "ours");
}

TEST(HidTracker, DeviceInUseElsewhereIsPassedOver) {
    Fixture f;
    f.controller->busy.insert("ours");
    f.controller->plug(ours);
    EXPECT_EQ(f.currentPath(), "none");
    f.controller->plug(oursToo);
    EXPECT_EQ(f.currentPath(), "ours-too");
}

TEST(HidTracker, StoresTheLastInputReport) {
    Fixture f;
    f.controller->plug(ours);
    ASSERT_NE(f.controller->last, nullptr);
    // 70 bytes is longer than the reply buffer, so the copy is cut to `kReplyBufferSize`.
    QByteArray longReport(70, 'x');
    longReport[0] = 'a';
    f.controller->last->send(3, longReport);
    EXPECT_EQ(f.tracker.received, 3);
    EXPECT_EQ(f.tracker.replyLength, HidTracker::kReplyBufferSize); // cut to the buffer
    EXPECT_EQ(f.tracker.replyBuffer[0], 'a');
    // A 2-byte report overwrites only the first two bytes; the buffer is not cleared between
    // reports.
    f.controller->last->send(1, "\x08\x02");
    EXPECT_EQ(f.tracker.replyLength, 2);
    EXPECT_EQ(f.tracker.replyBuffer[1], 2);
    EXPECT_EQ(f.tracker.replyBuffer[2], 'x'); // the rest keeps the previous report
}
