/*
 * Connects the gateway's HID device interface to an emulator reached over a Unix stream socket.
 * Incoming bytes collect in a buffer and are split into wire messages, which add and remove
 * entries in a device list. Each checked-out device becomes an EmulatedHidDevice that sends output
 * reports through the controller and gets input reports back by emulator id. The controller and
 * its devices point at each other: the controller orphans its devices when it goes, and a device
 * reports its release when it goes. Writes the socket does not take at once queue behind a write
 * notifier, and losing the socket forgets every device and starts reconnecting.
 */
#include "gateway/backends/emulator_controller.h"

#include "gateway/backends/emulator_wire.h"
#include "link/event_wait.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QScopedValueRollback>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace zorvane::gateway {

namespace {
// Pause between connection attempts while the emulator is absent.
constexpr int kReconnectMs = 500;
// Bound on the constructor's wait for the emulator's Ready message.
constexpr int kHandshakeMs = 2000;
} // namespace

class EmulatedHidDevice : public HidDevice {
public:
    EmulatedHidDevice(EmulatorController* owner, quint32 id, HidDeviceInfo info, int outputLength,
                      QString product, QString serial)
        : owner_(owner), id_(id), info_(std::move(info)), outputLength_(outputLength),
          product_(std::move(product)), serial_(std::move(serial)) {}

    // Releasing frees the id for another checkout and sends Close while the emulator still lists
    // the device.
    ~EmulatedHidDevice() override {
        if (owner_)
            owner_->released(id_);
    }

    const HidDeviceInfo& info() const override { return info_; }
    int outputReportLength() const override { return outputLength_; }
    QString productString() const override { return product_; }
    QString serialString() const override { return serial_; }

    bool writeOutputReport(const QByteArray& report) override {
        if (!owner_)
            return false;
        // An answer that came after its wait had ended is no answer to this report. The device
        // answers each report at most once, so there can be one only while an earlier report
        // still owes its answer; otherwise the socket is not asked.
        if (answersOwed_ > 0) {
            owner_->dropWaitingInputs(id_);
            if (!owner_) // the emulator told of its removal meanwhile
                return false;
        }
        if (!owner_->send(wire::encode(wire::Type::Output, id_, report)))
            return false;
        // Counted only after the emulator took the message, so a failed send leaves nothing owed.
        ++answersOwed_;
        return true;
    }

    // An input report from the emulator; a stale one only settles what an earlier report owed.
    void take(const QByteArray& report, bool stale) {
        if (answersOwed_ > 0)
            --answersOwed_;
        // An empty report has no report id to emit.
        if (stale || report.isEmpty())
            return;
        Q_EMIT inputReport(static_cast<quint8>(report[0]), report.mid(1));
    }

    // The controller goes first when both are torn down together.
    void orphan() { owner_ = nullptr; }

private:
    // Null once the controller is destroyed or has forgotten this device; writes then fail and the
    // destructor reports nothing.
    EmulatorController* owner_;
    quint32 id_;
    HidDeviceInfo info_;
    int outputLength_;
    QString product_;
    QString serial_;
    // Reports sent whose answers have not come; an answer the emulator dropped stays owed.
    quint64 answersOwed_ = 0;
};

EmulatorController::EmulatorController(QString socketPath, bool waitForDevices, QObject* parent)
    : DeviceController(parent), path_(std::move(socketPath)), reconnect_(new QTimer(this)) {
    // Named as QLocalSocket names it: a bare name lives in the temporary folder.
    if (!QDir::isAbsolutePath(path_))
        path_ = QDir::tempPath() + QLatin1Char('/') + path_;
    // Single shot and re-armed by each failed attempt, so attempts repeat every kReconnectMs until
    // one connects.
    reconnect_->setSingleShot(true);
    reconnect_->setInterval(kReconnectMs);
    connect(reconnect_, &QTimer::timeout, this, &EmulatorController::connectNow);

    // Reads by hand before any event loop runs, so devices announced at connect time are already
    // in entries_ when the constructor returns; their arrival signals are queued, because no
    // receiver can be connected until then.
    if (waitForDevices && openSocket()) {
        const QDeadlineTimer deadline(kHandshakeMs);
        while (connected() && !ready_ && !deadline.hasExpired()) {
            pollfd wait{fd_, POLLIN, 0};
            // A timeout or an interrupted poll just rechecks the loop condition against the
            // deadline.
            if (::poll(&wait, 1, static_cast<int>(deadline.remainingTime())) <= 0)
                continue;
            if (receive() < 0) {
                closeSocket();
                break;
            }
            handleBuffered(true);
        }
    }
    // Without a connection by now, connecting continues from the event loop.
    if (!connected())
        QMetaObject::invokeMethod(this, &EmulatorController::connectNow, Qt::QueuedConnection);
}

EmulatorController::~EmulatorController() {
    // Devices still checked out outlive the controller; orphaning them stops their destructors
    // from calling released on a dead object.
    for (EmulatedHidDevice* device : std::as_const(checkedOut_))
        device->orphan();
    if (fd_ >= 0)
        ::close(fd_);
}

bool EmulatorController::openSocket() {
    const QByteArray path = QFile::encodeName(path_);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path too long for sun_path together with its terminating NUL fails like an absent
    // emulator.
    if (path.size() >= static_cast<qsizetype>(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // A local stream socket connects at once or not at all. Then reads block, for no longer
    // than an event slice; every other call says it must not wait.
    const timeval slice{0, kEventSliceMs * 1000};
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ||
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &slice, sizeof slice) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    readable_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(readable_, &QSocketNotifier::activated, this, &EmulatorController::onReadable);
    writable_ = new QSocketNotifier(fd_, QSocketNotifier::Write, this);
    writable_->setEnabled(false);
    connect(writable_, &QSocketNotifier::activated, this, &EmulatorController::onWritable);
    return true;
}

void EmulatorController::closeSocket() {
    if (fd_ < 0)
        return;
    // This may run inside a notifier's own signal: they go later, but stop watching now.
    for (QSocketNotifier* notifier : {readable_, writable_}) {
        notifier->setEnabled(false);
        notifier->deleteLater();
    }
    readable_ = writable_ = nullptr;
    ::close(fd_);
    fd_ = -1;
    // Bytes queued for the old connection are not replayed on a new one.
    unsent_.clear();
}

void EmulatorController::connectNow() {
    if (connected())
        return;
    // A new connection starts with an empty buffer and waits for a fresh Ready.
    buffer_.clear();
    ready_ = false;
    if (!openSocket() && !reconnect_->isActive())
        reconnect_->start();
}

QList<HidDeviceInfo> EmulatorController::devices() const {
    QList<HidDeviceInfo> list;
    for (const Entry& e : entries_)
        list.append(e.info);
    return list;
}

std::unique_ptr<HidDevice> EmulatorController::checkOut(const HidDeviceInfo& device,
                                                        CheckOutFailure* why) {
    const auto fail = [why](CheckOutFailure failure) -> std::unique_ptr<HidDevice> {
        if (why)
            *why = failure;
        return nullptr;
    };
    // Matches by full info, whose path carries the emulator id, so an info from before a device
    // was forgotten and announced again under another id is not found.
    const auto it = std::find_if(entries_.cbegin(), entries_.cend(),
                                 [&](const Entry& e) { return e.info == device; });
    if (it == entries_.cend())
        return fail(CheckOutFailure::Gone);
    if (checkedOut_.contains(it->id))
        return fail(CheckOutFailure::Busy);
    // The emulator is told before the handle exists; a failed send means there is no connection,
    // which is reported as Gone.
    if (!send(wire::encode(wire::Type::Open, it->id)))
        return fail(CheckOutFailure::Gone);
    auto checkedOut = std::make_unique<EmulatedHidDevice>(
        this, it->id, it->info, it->outputReportLength, it->product, it->serial);
    checkedOut_.insert(it->id, checkedOut.get());
    return checkedOut;
}

void EmulatorController::released(quint32 id) {
    checkedOut_.remove(id);
    // Close goes out only for a device the emulator still lists; after a Removal or Busy there is
    // nothing to close.
    if (std::any_of(entries_.cbegin(), entries_.cend(),
                    [id](const Entry& e) { return e.id == id; }))
        send(wire::encode(wire::Type::Close, id));
}

bool EmulatorController::send(const QByteArray& message) {
    if (!connected())
        return false;
    // Messages go out whole and in order: behind bytes still waiting, a message waits too.
    if (!unsent_.isEmpty()) {
        unsent_ += message;
        return true;
    }
    // A partial write keeps the rest in unsent_ and switches on the write notifier; a send that
    // fails with EAGAIN sets sent to -1, which is clamped to 0 so the whole message is kept.
    ssize_t sent = 0;
    do
        sent = ::send(fd_, message.constData(), static_cast<size_t>(message.size()),
                      MSG_NOSIGNAL | MSG_DONTWAIT);
    while (sent < 0 && errno == EINTR);
    if (sent == message.size())
        return true;
    if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
        return false; // gone; the read side tells the rest
    unsent_ = message.mid(std::max<ssize_t>(sent, 0));
    writable_->setEnabled(true);
    return true;
}

void EmulatorController::onWritable() {
    // Sends as much of the queue as the socket takes; the notifier stays on until the queue is
    // empty.
    const ssize_t sent = ::send(fd_, unsent_.constData(), static_cast<size_t>(unsent_.size()),
                                MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0)
        unsent_.remove(0, sent);
    else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
        unsent_.clear(); // gone; the read side tells the rest
    if (unsent_.isEmpty())
        writable_->setEnabled(false);
}

int EmulatorController::receive(bool wait) {
    char chunk[16384];
    ssize_t n = 0;
    do
        n = ::recv(fd_, chunk, sizeof chunk, wait ? 0 : MSG_DONTWAIT);
    while (n < 0 && errno == EINTR);
    if (n > 0) {
        buffer_.append(chunk, n);
        return 1;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return 0;
    return -1;
}

// Sleeps in socket reads bounded by the receive timeout set in openSocket, handling buffered
// messages after each read, until answered() holds or the deadline passes. Events are processed
// whenever a slice has passed since the last time, so the event loop waits at most about one
// slice. Without a connection, the base class waits for the time that is left.
bool EmulatorController::waitForInput(const std::function<bool()>& answered, int ms) {
    const QDeadlineTimer deadline(ms, Qt::PreciseTimer);
    // sinceEvents_ persists across calls, so back-to-back waits share one slice count.
    if (!sinceEvents_.isValid())
        sinceEvents_.start();
    while (!answered()) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            return false;
        if (!connected())
            return DeviceController::waitForInput(answered, static_cast<int>(left));
        if (sinceEvents_.hasExpired(kEventSliceMs)) {
            link::processPendingEvents();
            sinceEvents_.start();
            continue;
        }
        // Blocks for at most kEventSliceMs and returns 0 when nothing arrived.
        const int got = receive(true);
        if (got < 0)
            onDisconnected();
        else if (got > 0)
            handleBuffered(false);
    }
    return true;
}

void EmulatorController::dropWaitingInputs(quint32 id) {
    if (!connected())
        return;
    // Takes what has arrived, without waiting. An emulator that went away is left to the
    // read notifier: the device that asked must not be forgotten under its own call.
    if (receive() <= 0)
        return;
    // While this is set, input messages for this id reach the device as stale, which settles what
    // it owes without emitting anything; the rollback restores the previous value when the scope
    // ends.
    const QScopedValueRollback dropping(droppingInputsOf_, id);
    handleBuffered(false);
}

void EmulatorController::onReadable() {
    if (receive() < 0) {
        onDisconnected();
        return;
    }
    handleBuffered(false);
}

// Takes every whole message from buffer_ and leaves a partial one for the next read. A size that
// cannot be valid means the stream has lost its framing, so the connection is dropped.
void EmulatorController::handleBuffered(bool announceLater) {
    bool broken = false;
    while (std::optional<wire::Message> m = wire::take(buffer_, broken)) {
        switch (m->type) {
        case wire::Type::Arrival: {
            const std::optional<wire::ArrivalBody> a = wire::decodeArrival(m->body);
            // An arrival whose body does not decode is skipped, and the device stays unknown.
            if (!a)
                break;
            // An id announced again replaces its old entry; during the handshake, while arrivals
            // are still queued, the old entry goes without a removal signal.
            forget(m->id, !announceLater);
            Entry e;
            e.id = m->id;
            e.info = {QByteArray("emulator:") + QByteArray::number(m->id), a->vendorId,
                      a->productId};
            e.outputReportLength = a->outputReportLength;
            e.product = a->product;
            e.serial = a->serial;
            entries_.append(e);
            if (announceLater)
                QMetaObject::invokeMethod(
                    this, [this, info = e.info] { Q_EMIT arrival(info); }, Qt::QueuedConnection);
            else
                Q_EMIT arrival(e.info);
            break;
        }
        case wire::Type::Removal:
        case wire::Type::Busy:
            // A device another client holds is, for us, as good as unplugged.
            forget(m->id, true);
            break;
        case wire::Type::Ready:
            ready_ = true;
            break;
        case wire::Type::Input:
            // Input for a device that is not checked out is dropped.
            if (EmulatedHidDevice* device = checkedOut_.value(m->id))
                device->take(m->body, m->id == droppingInputsOf_);
            break;
        default:
            break;
        }
    }
    if (broken)
        onDisconnected();
}

void EmulatorController::forget(quint32 id, bool announce) {
    const auto it =
        std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
    if (it == entries_.end())
        return;
    const HidDeviceInfo info = it->info;
    entries_.erase(it);
    // Orphaning cuts the device off before the signal, so its later destruction sends no Close and
    // touches no entry.
    if (EmulatedHidDevice* device = checkedOut_.take(id))
        device->orphan();
    if (announce)
        Q_EMIT removal(info);
}

void EmulatorController::onDisconnected() {
    closeSocket();
    // Iterates over a copy because forget erases from entries_.
    const QList<Entry> gone = entries_;
    for (const Entry& e : gone)
        forget(e.id, true);
    buffer_.clear();
    if (!reconnect_->isActive())
        reconnect_->start();
}

} // namespace zorvane::gateway
