#include "gateway/backends/hidapi_controller.h"

#include "gateway/transfer/report_descriptor.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>

#include <hidapi/hidapi.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace zorvane::gateway {

namespace {

constexpr int kDefaultOutputReportLength = 65; // report id and 64 bytes
constexpr int kMaxInputData = 66;

QString wide(const wchar_t* text) {
    return text ? QString::fromWCharArray(text) : QString();
}

int outputLengthOf(const QString& sysfs, const QByteArray& path) {
    // hidapi 0.13 cannot read the descriptor; sysfs has it for every hidraw node.
    const QString node = QFileInfo(QString::fromLocal8Bit(path)).fileName();
    QFile file(sysfs + QStringLiteral("/class/hidraw/%1/device/report_descriptor").arg(node));
    if (!file.open(QIODevice::ReadOnly))
        return kDefaultOutputReportLength;
    return outputReportLength(file.readAll()).value_or(kDefaultOutputReportLength);
}

// A checked-out device. hidapi keeps per-device state (its error text among it) that two
// threads must not touch at once, so every call on the handle is made under one lock: output
// reports on the owner's thread, and reading the answer on a worker thread of the device's own,
// while the owner's thread goes on handling events. Reports that arrived while nobody waited
// are drained before each output report, and an answer is passed on only while its output
// report is the latest.
class HidapiDevice : public HidDevice {
public:
    HidapiDevice(HidDeviceInfo info, hid_device* handle, int lockFd, int outputLength,
                 std::function<void()> onReturn)
        : info_(std::move(info)), handle_(handle), lockFd_(lockFd), onReturn_(std::move(onReturn)),
          outputLength_(outputLength) {
        wchar_t text[256];
        if (hid_get_product_string(handle_, text, 256) == 0)
            product_ = wide(text);
        if (hid_get_serial_number_string(handle_, text, 256) == 0)
            serial_ = wide(text);
        worker_ = std::thread([this] { readAnswers(); });
    }

    ~HidapiDevice() override {
        {
            const std::lock_guard lock(wake_);
            stop_ = true;
        }
        wakeUp_.notify_all();
        worker_.join();
        hid_close(handle_);
        ::close(lockFd_);
        onReturn_();
    }

    const HidDeviceInfo& info() const override { return info_; }
    int outputReportLength() const override { return outputLength_; }
    QString productString() const override { return product_; }
    QString serialString() const override { return serial_; }

    bool writeOutputReport(const QByteArray& report) override {
        int written = 0;
        {
            const std::lock_guard lock(handle_mutex_);
            unsigned char stale[1 + kMaxInputData];
            while (hid_read_timeout(handle_, stale, sizeof stale, 0) > 0) {
            }
            written = hid_write(handle_, reinterpret_cast<const unsigned char*>(report.constData()),
                                static_cast<size_t>(report.size()));
        }
        if (written < 0) {
            QMetaObject::invokeMethod(
                this, [this] { Q_EMIT failed(); }, Qt::QueuedConnection);
            return false;
        }
        {
            const std::lock_guard lock(wake_);
            ++awaited_;
        }
        wakeUp_.notify_all();
        return true;
    }

private:
    // The worker: once an output report went out, it waits for the answer, as long as the
    // owner waits for one.
    void readAnswers() {
        quint64 handled = 0;
        for (;;) {
            quint64 awaited = 0;
            {
                std::unique_lock lock(wake_);
                wakeUp_.wait(lock, [&] { return stop_ || awaited_ != handled; });
                if (stop_)
                    return;
                awaited = awaited_;
            }
            handled = awaited;
            unsigned char buffer[1 + kMaxInputData];
            int n = 0;
            {
                const std::lock_guard lock(handle_mutex_);
                n = hid_read_timeout(handle_, buffer, sizeof buffer, kAnswerTimeoutMs);
            }
            if (n < 0) {
                QMetaObject::invokeMethod(
                    this, [this] { Q_EMIT failed(); }, Qt::QueuedConnection);
                return;
            }
            if (n == 0)
                continue;
            const quint8 id = buffer[0];
            const QByteArray data(reinterpret_cast<const char*>(buffer + 1), n - 1);
            // Queued calls are dropped when the device is destroyed first.
            QMetaObject::invokeMethod(
                this,
                [this, id, data, awaited] {
                    const std::lock_guard lock(wake_);
                    if (awaited == awaited_)
                        Q_EMIT inputReport(id, data);
                },
                Qt::QueuedConnection);
        }
    }

    HidDeviceInfo info_;
    hid_device* handle_;
    int lockFd_;
    std::function<void()> onReturn_;
    int outputLength_;
    QString product_;
    QString serial_;
    std::mutex handle_mutex_; // every hidapi call on handle_
    std::mutex wake_;         // the worker's wake-up and the count of output reports
    std::condition_variable wakeUp_;
    quint64 awaited_ = 0;
    bool stop_ = false;
    std::thread worker_;
};

} // namespace

HidapiController::HidapiController(QObject* parent, QString sysfs)
    : DeviceController(parent), sysfs_(std::move(sysfs)), timer_(new QTimer(this)) {
    initialised_ = hid_init() == 0;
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
    hid_device_info* list = hid_enumerate(0, 0);
    for (const hid_device_info* d = list; d; d = d->next)
        now.append({QByteArray(d->path), d->vendor_id, d->product_id});
    hid_free_enumeration(list);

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

void HidapiController::deviceFailed(const HidDeviceInfo& device) {
    // Forgotten until the next enumeration: a node that is back by then is a new arrival.
    if (devices_.removeAll(device) > 0)
        Q_EMIT removal(device);
}

std::unique_ptr<HidDevice> HidapiController::checkOut(const HidDeviceInfo& device,
                                                      CheckOutFailure* why) {
    const auto fail = [why](CheckOutFailure failure) -> std::unique_ptr<HidDevice> {
        if (why)
            *why = failure;
        return nullptr;
    };
    if (!devices_.contains(device))
        return fail(CheckOutFailure::Gone);
    if (checkedOut_.contains(device.path))
        return fail(CheckOutFailure::Busy);
    hid_device* handle = hid_open_path(device.path.constData());
    if (!handle)
        return fail(errno == EACCES || errno == EPERM ? CheckOutFailure::Denied
                                                      : CheckOutFailure::Gone);
    // hidraw itself does not keep other processes out; an advisory lock on the node keeps out
    // every other gateway.
    const int lockFd = ::open(device.path.constData(), O_RDONLY | O_CLOEXEC);
    if (lockFd < 0 || ::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        if (lockFd >= 0)
            ::close(lockFd);
        hid_close(handle);
        return fail(CheckOutFailure::Busy);
    }
    checkedOut_.insert(device.path);
    const QPointer<HidapiController> self(this);
    auto taken = std::make_unique<HidapiDevice>(
        device, handle, lockFd, outputLengthOf(sysfs_, device.path), [self, path = device.path] {
            if (self)
                self->checkedOut_.remove(path);
        });
    connect(taken.get(), &HidDevice::failed, this, [this, device] { deviceFailed(device); });
    return taken;
}

} // namespace zorvane::gateway
