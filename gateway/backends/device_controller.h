#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace zorvane::gateway {

// How long the gateway waits for each answer of the device.
inline constexpr int kAnswerTimeoutMs = 500;

// A HID device as the controller lists it.
struct HidDeviceInfo {
    QByteArray path; // identifies the device within its controller while it stays plugged in
    quint16 vendorId = 0;
    quint16 productId = 0;

    friend bool operator==(const HidDeviceInfo&, const HidDeviceInfo&) = default;
};

// A device checked out of its controller for exclusive use. Input reports are read from the
// moment it is checked out until it is destroyed, and delivered on the thread that owns it.
class HidDevice : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual const HidDeviceInfo& info() const = 0;

    // Output report length in bytes, the report id byte included.
    virtual int outputReportLength() const = 0;

    // Sends one output report, `report[0]` being its id. False when the device is gone.
    virtual bool writeOutputReport(const QByteArray& report) = 0;

    virtual QString productString() const = 0;
    virtual QString serialString() const = 0;

Q_SIGNALS:
    // `data` is the report after its id. Only the answer to the latest output report comes
    // through; one that belongs to an earlier report, arriving late, is dropped.
    void inputReport(quint8 reportId, const QByteArray& data);
    // The device stopped working (gone, or reading from it failed); it is as good as removed.
    void failed();
};

// Why a device could not be checked out.
enum class CheckOutFailure {
    None,
    Busy,   // another program (another gateway) uses it
    Denied, // this user may not open it: the system's device rule is missing
    Gone,
};

// Lists the plugged-in HID devices and tells when one arrives or is removed. Every device
// present when the controller starts is announced by an arrival from the event loop.
class DeviceController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The plugged-in devices, in the controller's order.
    virtual QList<HidDeviceInfo> devices() const = 0;

    // Exclusive use of a plugged-in device; null when it is gone, already in use or may not be
    // opened, with the reason in *why. The device returns to the controller when the object is
    // destroyed.
    virtual std::unique_ptr<HidDevice> checkOut(const HidDeviceInfo& device,
                                                CheckOutFailure* why = nullptr) = 0;

    // Waits until `answered()` holds (an input report came) or `ms` milliseconds have passed,
    // and returns whether it holds. Events are handled meanwhile. By default the thread sleeps
    // in the event loop (link::waitUntil).
    virtual bool waitForInput(const std::function<bool()>& answered, int ms);

Q_SIGNALS:
    void arrival(const HidDeviceInfo& device);
    void removal(const HidDeviceInfo& device);
};

// The controller the gateway uses: the demo device when asked for (its memory kept in
// `workspace`), else the device emulator whose socket ZORVANE_DEVICE_EMULATOR names, else the
// system's HID devices.
std::unique_ptr<DeviceController> createDeviceController(const QString& workspace = {},
                                                         bool demo = false);

} // namespace zorvane::gateway
