/*
 * Lists hidraw devices through hidapi and hands out exclusive handles to them. The constructor
 * enumerates once and queues arrival signals for what it found; a timer then rescans and announces
 * the differences. checkOut takes an advisory flock on the node, opens it and returns an
 * HidapiDevice whose thread polls for input reports and whose destructor frees the path in
 * checkedOut_ through a guarded callback.
 */
#include "gateway/hidapi_controller.h"

#include "gateway/report_descriptor.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>

#include <hidapi/hidapi.h>

#include <atomic>
#include <functional>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace zorvane::gateway {

namespace {

constexpr int kDefaultOutputReportLength = 65; // report id and 64 bytes
// Room for report data after the id byte in each read.
constexpr int kMaxInputData = 66;
// How long each read blocks, which bounds how long the destructor waits for the reader to notice
// stop_.
constexpr int kReadPollMs = 100;

QString wide(const wchar_t* text) {
    return text ? QString::fromWCharArray(text) : QString();
}

// The node name picks the sysfs entry, e.g. /dev/hidraw2 reads
// /sys/class/hidraw/hidraw2/device/report_descriptor; an unreadable file or descriptor gives 65.
int outputLengthOf(const QByteArray& path) {
    // hidapi 0.13 cannot read the descriptor; sysfs has it for every hidraw node.
    const QString node = QFileInfo(QString::fromLocal8Bit(path)).fileName();
    QFile file(QStringLiteral("/sys/class/hidraw/%1/device/report_descriptor").arg(node));
    if (!file.open(QIODevice::ReadOnly))
        return kDefaultOutputReportLength;
    return outputReportLength(file.readAll()).value_or(kDefaultOutputReportLength);
}

class HidapiDevice : public HidDevice {
public:
    HidapiDevice(HidDeviceInfo info, hid_device* handle, int lockFd, std::function<void()> onReturn)
        : info_(std::move(info)), handle_(handle), lockFd_(lockFd), onReturn_(std::move(onReturn)),
          outputLength_(outputLengthOf(info_.path)) {
        // Read once here; a failing call leaves that string empty.
        wchar_t text[256];
        if (hid_get_product_string(handle_, text, 256) == 0)
            product_ = wide(text);
        if (hid_get_serial_number_string(handle_, text, 256) == 0)
            serial_ = wide(text);
        // Started last, after every field the reader uses has been set.
        reader_ = std::thread([this] { readReports(); });
    }

    // The reader is stopped before the handle it reads is closed, the lock goes after the handle,
    // and only then is the controller told the path is free.
    ~HidapiDevice() override {
        stop_ = true;
        reader_.join();
        hid_close(handle_);
        ::close(lockFd_);
        onReturn_();
    }

    const HidDeviceInfo& info() const override { return info_; }
    int outputReportLength() const override { return outputLength_; }
    QString productString() const override { return product_; }
    QString serialString() const override { return serial_; }

    bool writeOutputReport(const QByteArray& report) override {
        // A negative hid_write result means failure; any other result counts as success.
        return hid_write(handle_, reinterpret_cast<const unsigned char*>(report.constData()),
                         static_cast<size_t>(report.size())) >= 0;
    }

private:
    // Runs on the reader thread; reports cross to the owner's thread as queued calls, which are
    // dropped if the device is destroyed first.
    void readReports() {
        unsigned char buffer[1 + kMaxInputData];
        while (!stop_) {
            const int n = hid_read_timeout(handle_, buffer, sizeof buffer, kReadPollMs);
            if (n < 0)
                return; // unplugged: the next scan reports the removal
            if (n == 0)
                continue;
            // The report id is the first byte and n counts it, so the data is n - 1 bytes.
            const quint8 id = buffer[0];
            QByteArray data(reinterpret_cast<const char*>(buffer + 1), n - 1);
            QMetaObject::invokeMethod(
                this, [this, id, data] { Q_EMIT inputReport(id, data); }, Qt::QueuedConnection);
        }
    }

    HidDeviceInfo info_;
    hid_device* handle_;
    int lockFd_;
    std::function<void()> onReturn_;
    int outputLength_;
    QString product_;
    QString serial_;
    std::atomic<bool> stop_{false};
    std::thread reader_;
};

} // namespace

HidapiController::HidapiController(QObject* parent)
    : DeviceController(parent), timer_(new QTimer(this)) {
    // Without a successful hid_init every scan returns at once and no device is ever listed.
    initialised_ = hid_init() == 0;
    // The first scan only fills devices_; the queued signals below announce it.
    scan(false);
    // Devices present at start are announced once the event loop runs.
    for (const HidDeviceInfo& device : std::as_const(devices_))
        QMetaObject::invokeMethod(
            this, [this, device] { Q_EMIT arrival(device); }, Qt::QueuedConnection);
    connect(timer_, &QTimer::timeout, this, [this] { scan(true); });
    timer_->start(kScanIntervalMs);
}

HidapiController::~HidapiController() {
    if (initialised_)
        hid_exit();
}

void HidapiController::scan(bool announce) {
    if (!initialised_)
        return;
    QList<HidDeviceInfo> now;
    // Vendor and product 0 enumerate every device.
    hid_device_info* list = hid_enumerate(0, 0);
    for (const hid_device_info* d = list; d; d = d->next)
        now.append({QByteArray(d->path), d->vendor_id, d->product_id});
    hid_free_enumeration(list);

    // Comparison is by whole HidDeviceInfo; removals are announced before arrivals.
    const QList<HidDeviceInfo> before = std::exchange(devices_, now);
    if (!announce)
        return;
    for (const HidDeviceInfo& old : before)
        if (!now.contains(old))
            Q_EMIT removal(old);
    for (const HidDeviceInfo& current : now)
        if (!before.contains(current))
            Q_EMIT arrival(current);
}

std::unique_ptr<HidDevice> HidapiController::checkOut(const HidDeviceInfo& device) {
    // Only listed devices can be taken, and each path at most once from this controller.
    if (!devices_.contains(device) || checkedOut_.contains(device.path))
        return nullptr;
    // hidraw itself does not keep other processes out; an advisory lock on the node keeps out
    // every other gateway.
    const int lockFd = ::open(device.path.constData(), O_RDONLY | O_CLOEXEC);
    if (lockFd < 0)
        return nullptr;
    // LOCK_NB makes a lock held elsewhere fail at once instead of waiting.
    if (::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        ::close(lockFd);
        return nullptr;
    }
    hid_device* handle = hid_open_path(device.path.constData());
    if (!handle) {
        ::close(lockFd);
        return nullptr;
    }
    // Recorded only after every step succeeded, so a failed attempt leaves the path free.
    checkedOut_.insert(device.path);
    // The device may outlive the controller; the QPointer keeps its callback from touching a
    // destroyed one.
    QPointer<HidapiController> self(this);
    return std::make_unique<HidapiDevice>(device, handle, lockFd, [self, path = device.path] {
        if (self)
            self->checkedOut_.remove(path);
    });
}

} // namespace zorvane::gateway
