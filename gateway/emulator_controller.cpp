/*
 * Presents devices offered by an emulator over a local socket as HID devices. Bytes collect in
 * buffer_ and handleBuffered decodes whole messages: Arrival adds an entry, Removal and Busy drop
 * it, Ready ends the handshake, and Input goes to the checked-out EmulatedHidDevice with that id.
 * checkOut sends Open and hands out a device that writes through send and, when destroyed, has
 * released send Close. A lost connection forgets every entry and a single-shot timer retries.
 */
#include "gateway/emulator_controller.h"

#include "gateway/emulator_wire.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QMetaObject>
#include <QScopedValueRollback>
#include <QTimer>

#include <algorithm>

namespace zorvane::gateway {

namespace {
// Pause before reconnecting after the socket drops.
constexpr int kReconnectMs = 500;
// Limit for the connect and, separately, for reading up to Ready in the constructor's blocking
// handshake.
constexpr int kHandshakeMs = 2000;
} // namespace

// A checked-out emulator device; it reaches the emulator only through its owner and does nothing
// once orphaned.
class EmulatedHidDevice : public HidDevice {
public:
    EmulatedHidDevice(EmulatorController* owner, quint32 id, HidDeviceInfo info, int outputLength,
                      QString product, QString serial)
        : owner_(owner), id_(id), info_(std::move(info)), outputLength_(outputLength),
          product_(std::move(product)), serial_(std::move(serial)) {}

    // An orphaned device skips released, so no Close is sent for an id its controller has already
    // forgotten.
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
        // An answer that came after its wait had ended is no answer to this report.
        owner_->dropWaitingInputs(id_);
        return owner_->send(wire::encode(wire::Type::Output, id_, report));
    }

    void deliver(const QByteArray& report) {
        // The first byte is the report id and the rest its data; an empty message has no id and is
        // ignored.
        if (report.isEmpty())
            return;
        Q_EMIT inputReport(static_cast<quint8>(report[0]), report.mid(1));
    }

    // The controller goes first when both are torn down together.
    void orphan() { owner_ = nullptr; }

private:
    EmulatorController* owner_;
    quint32 id_;
    HidDeviceInfo info_;
    int outputLength_;
    QString product_;
    QString serial_;
};

// With waitForDevices the constructor blocks up to kHandshakeMs to connect and up to kHandshakeMs
// more to read until Ready, so devices present then are in entries_ when it returns.
EmulatorController::EmulatorController(QString socketPath, bool waitForDevices, QObject* parent)
    : DeviceController(parent), path_(std::move(socketPath)), socket_(new QLocalSocket(this)),
      reconnect_(new QTimer(this)) {
    reconnect_->setSingleShot(true);
    reconnect_->setInterval(kReconnectMs);
    connect(reconnect_, &QTimer::timeout, this, &EmulatorController::connectNow);

    if (waitForDevices) {
        socket_->connectToServer(path_);
        if (socket_->waitForConnected(kHandshakeMs)) {
            const QDeadlineTimer deadline(kHandshakeMs);
            while (!ready_ && !deadline.hasExpired() &&
                   socket_->waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
                buffer_ += socket_->readAll();
                // true because nothing can be connected to arrival yet, so those signals go
                // through the event queue.
                handleBuffered(true);
            }
        }
    }
    // Connected only after the handshake loop, which reads the socket by itself.
    connect(socket_, &QLocalSocket::readyRead, this, &EmulatorController::onReadyRead);
    connect(socket_, &QLocalSocket::disconnected, this, &EmulatorController::onDisconnected);
    // An error that leaves the socket unconnected, such as a failed connect, never emits
    // disconnected, so it is routed to onDisconnected to schedule a retry.
    connect(socket_, &QLocalSocket::errorOccurred, this, [this] {
        if (socket_->state() == QLocalSocket::UnconnectedState)
            onDisconnected();
    });
    // After a successful handshake, bytes left behind Ready are parsed once the loop runs;
    // otherwise the first connection attempt is made from the loop.
    if (socket_->state() == QLocalSocket::ConnectedState)
        QMetaObject::invokeMethod(this, &EmulatorController::onReadyRead, Qt::QueuedConnection);
    else
        QMetaObject::invokeMethod(this, &EmulatorController::connectNow, Qt::QueuedConnection);
}

// Devices still checked out outlive the controller; orphaning them makes later writes fail and
// their destruction skip released.
EmulatorController::~EmulatorController() {
    for (EmulatedHidDevice* device : std::as_const(checkedOut_))
        device->orphan();
}

void EmulatorController::connectNow() {
    // Called at start and by the reconnect timer; a socket already connecting or connected is left
    // alone.
    if (socket_->state() != QLocalSocket::UnconnectedState)
        return;
    // Bytes of an old connection must not be read as the start of the new one, and Ready must
    // arrive again.
    buffer_.clear();
    ready_ = false;
    socket_->connectToServer(path_);
}

QList<HidDeviceInfo> EmulatorController::devices() const {
    QList<HidDeviceInfo> list;
    for (const Entry& e : entries_)
        list.append(e.info);
    return list;
}

// Gone when the device is no longer listed or Open cannot be sent; Busy when this controller has
// already handed it out.
std::unique_ptr<HidDevice> EmulatorController::checkOut(const HidDeviceInfo& device,
                                                        CheckOutFailure* why) {
    const auto fail = [why](CheckOutFailure failure) -> std::unique_ptr<HidDevice> {
        if (why)
            *why = failure;
        return nullptr;
    };
    const auto it = std::find_if(entries_.cbegin(), entries_.cend(),
                                 [&](const Entry& e) { return e.info == device; });
    if (it == entries_.cend())
        return fail(CheckOutFailure::Gone);
    if (checkedOut_.contains(it->id))
        return fail(CheckOutFailure::Busy);
    if (!send(wire::encode(wire::Type::Open, it->id)))
        return fail(CheckOutFailure::Gone);
    auto checkedOut = std::make_unique<EmulatedHidDevice>(
        this, it->id, it->info, it->outputReportLength, it->product, it->serial);
    // Keyed by id so Input and forget can find it; released removes it.
    checkedOut_.insert(it->id, checkedOut.get());
    return checkedOut;
}

void EmulatorController::released(quint32 id) {
    checkedOut_.remove(id);
    // Close is sent only for ids the emulator still lists; after a removal or disconnect there is
    // nothing to close.
    if (std::any_of(entries_.cbegin(), entries_.cend(),
                    [id](const Entry& e) { return e.id == id; }))
        send(wire::encode(wire::Type::Close, id));
}

bool EmulatorController::send(const QByteArray& message) {
    if (socket_->state() != QLocalSocket::ConnectedState)
        return false;
    // A short write counts as failure.
    if (socket_->write(message) != message.size())
        return false;
    socket_->flush(); // the device is waited for right after: do not leave it in our buffer
    return true;
}

// Parses whatever has already arrived with droppingInputsOf_ set to id, so stale Input for that
// device is discarded while other messages are still handled.
void EmulatorController::dropWaitingInputs(quint32 id) {
    if (socket_->state() != QLocalSocket::ConnectedState)
        return;
    socket_->waitForReadyRead(0); // takes what has arrived, without waiting
    buffer_ += socket_->readAll();
    // The rollback restores the previous id when the function returns.
    const QScopedValueRollback dropping(droppingInputsOf_, id);
    handleBuffered(false);
}

void EmulatorController::onReadyRead() {
    buffer_ += socket_->readAll();
    handleBuffered(false);
}

// Takes whole messages until none is complete; take sets broken on a stream it cannot parse.
void EmulatorController::handleBuffered(bool announceLater) {
    bool broken = false;
    while (std::optional<wire::Message> m = wire::take(buffer_, broken)) {
        switch (m->type) {
        case wire::Type::Arrival: {
            const std::optional<wire::ArrivalBody> a = wire::decodeArrival(m->body);
            if (!a)
                break;
            // A repeated Arrival for a known id replaces its entry; the removal is announced only
            // when the arrival is announced at once, so during the handshake it stays silent.
            forget(m->id, !announceLater);
            Entry e;
            e.id = m->id;
            // The path is made from the id, e.g. id 3 gives "emulator:3", so each id has its own
            // HidDeviceInfo.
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
            // Input for a device not checked out, or being drained by dropWaitingInputs, is
            // dropped.
            if (EmulatedHidDevice* device = checkedOut_.value(m->id);
                device && m->id != droppingInputsOf_)
                device->deliver(m->body);
            break;
        default:
            break;
        }
    }
    // A broken stream is abandoned rather than resynchronised.
    if (broken)
        socket_->abort();
}

// Removes the entry with this id, orphans but does not destroy its checked-out device, and
// optionally announces the removal; an unknown id does nothing.
void EmulatorController::forget(quint32 id, bool announce) {
    const auto it =
        std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
    if (it == entries_.end())
        return;
    const HidDeviceInfo info = it->info;
    entries_.erase(it);
    if (EmulatedHidDevice* device = checkedOut_.take(id))
        device->orphan();
    if (announce)
        Q_EMIT removal(info);
}

void EmulatorController::onDisconnected() {
    // A copy, since forget erases from entries_ during the loop.
    const QList<Entry> gone = entries_;
    for (const Entry& e : gone)
        forget(e.id, true);
    // Partial messages from the lost connection are discarded.
    buffer_.clear();
    if (!reconnect_->isActive())
        reconnect_->start();
}

} // namespace zorvane::gateway
