/*
 * Emulates HID devices for clients of a local socket: each new client gets an Arrival for every
 * plugged device, then Ready, and sends Open, Close and Output messages framed by the wire codec.
 * A device has at most one owning client; an Open from another client gets Busy, and a disconnect
 * releases everything that client owned. Output from the owner of a plugged device goes to the
 * device model, and its answer goes back as Input right away, after a late-answer delay, or at the
 * next frame boundary through a timerfd when a frame length is set. Faults can drop answers or
 * unplug a device after a count of commands, and signals report opens, closes and commands.
 */
#include "tools/device-emulator/hid_emulator.h"

#include "gateway/backends/emulator_wire.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <stdexcept>

#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

namespace zorvane::emulator {

namespace wire = gateway::wire;

namespace {
// Reads the same monotonic clock the frame timerfd uses, so deadlines computed here can be set on
// it as absolute times.
qint64 steadyNowNs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}
} // namespace

HidEmulator::HidEmulator(QObject* parent) : QObject(parent), server_(new QLocalServer(this)) {
    // Restricts the socket to the current user.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &HidEmulator::onNewConnection);
}

// The notifier is deleted before its descriptor is closed, so it never watches a closed
// descriptor.
HidEmulator::~HidEmulator() {
    delete frameNotifier_;
    if (frameTimer_ >= 0)
        ::close(frameTimer_);
}

// Negative values count as 0, which means answers are not framed. The timerfd and its notifier are
// created only on the first nonzero value and then kept; later calls change only frameMs_. Throws
// when no timer can be created.
void HidEmulator::setFrameMs(int ms) {
    frameMs_ = std::max(ms, 0);
    if (frameMs_ == 0 || frameTimer_ >= 0)
        return;
    frameTimer_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (frameTimer_ < 0)
        throw std::runtime_error("no timer for the frames");
    frameNotifier_ = new QSocketNotifier(frameTimer_, QSocketNotifier::Read, this);
    connect(frameNotifier_, &QSocketNotifier::activated, this, [this] {
        quint64 expirations = 0;
        // The read drains the expiration count so that the descriptor stops being readable; the
        // count itself is not used, since sendDueAnswers checks the clock.
        [[maybe_unused]] const ssize_t n = ::read(frameTimer_, &expirations, sizeof expirations);
        sendDueAnswers();
    });
}

// The answer is ready lateMs from now and is sent at the first multiple of the frame length after
// that, counted from the clock's zero. With 8 ms frames, ready at 20 ms gives (20/8+1)*8 = 24 ms,
// and ready at exactly 24 ms gives 32 ms. frameNs is a divisor, so this is only called with
// frameMs_ > 0.
void HidEmulator::sendAtFrame(quint32 id, QLocalSocket* client, const QByteArray& message,
                              int lateMs) {
    const qint64 frameNs = qint64(frameMs_) * 1000000;
    const qint64 ready = steadyNowNs() + qint64(lateMs) * 1000000;
    const qint64 at = (ready / frameNs + 1) * frameNs;
    // Answers keep their order: one that is due no sooner goes after the others.
    const auto place = std::upper_bound(due_.begin(), due_.end(), at,
                                        [](qint64 t, const Due& d) { return t < d.atNs; });
    // The timer needs setting only when the new entry becomes the earliest; otherwise it is
    // already set for an earlier time.
    const bool first = place == due_.begin();
    due_.insert(place, Due{at, id, client, message});
    if (first)
        armFrameTimer();
}

// Sends every entry whose time has passed, in queue order, then sets the timer for the next one.
// An entry is dropped silently when its client is null, its device is gone, or that client no
// longer owns the device.
void HidEmulator::sendDueAnswers() {
    const qint64 now = steadyNowNs();
    while (!due_.empty() && due_.front().atNs <= now) {
        const Due d = due_.front();
        due_.pop_front();
        const auto it = devices_.find(d.id);
        if (d.client && it != devices_.end() && it->second.owner == d.client)
            send(d.client, d.message);
    }
    armFrameTimer();
}

// Sets an absolute CLOCK_MONOTONIC time, matching steadyNowNs. An empty queue leaves the timer
// alone; a stale expiry then just finds nothing due.
void HidEmulator::armFrameTimer() {
    if (due_.empty())
        return;
    itimerspec when{};
    when.it_value.tv_sec = time_t(due_.front().atNs / 1000000000);
    when.it_value.tv_nsec = long(due_.front().atNs % 1000000000);
    ::timerfd_settime(frameTimer_, TFD_TIMER_ABSTIME, &when, nullptr);
}

bool HidEmulator::listen(const QString& path, QString* error) {
    // Removes any leftover socket file at path, which would otherwise make listen fail.
    QLocalServer::removeServer(path);
    if (server_->listen(path))
        return true;
    if (error)
        *error = server_->errorString();
    return false;
}

QString HidEmulator::socketPath() const {
    return server_->fullServerName();
}

// Ids count up from nextId_ and are not reused. A device added unplugged is announced only when
// plug is called.
quint32 HidEmulator::addDevice(quint16 vendorId, quint16 productId, bool plugged) {
    const quint32 id = nextId_++;
    Device& d = devices_[id];
    d.vendorId = vendorId;
    d.productId = productId;
    if (plugged)
        plug(id);
    return id;
}

// A second plug of a plugged device sends nothing.
void HidEmulator::plug(quint32 id) {
    Device& d = devices_.at(id);
    if (d.plugged)
        return;
    d.plugged = true;
    for (QLocalSocket* client : std::as_const(clients_))
        sendArrival(client, id);
}

// Removal goes to every client, but closed is emitted only if some client had the device open.
// Answers still queued for it are later dropped by the owner check in sendDueAnswers.
void HidEmulator::unplug(quint32 id) {
    Device& d = devices_.at(id);
    if (!d.plugged)
        return;
    d.plugged = false;
    const bool wasOpen = !d.owner.isNull();
    d.owner.clear();
    broadcast(wire::encode(wire::Type::Removal, id));
    if (wasOpen)
        Q_EMIT closed(id);
}

// Like the accessors below, this uses at(), which throws std::out_of_range for an unknown id.
bool HidEmulator::isPlugged(quint32 id) const {
    return devices_.at(id).plugged;
}

bool HidEmulator::isOpen(quint32 id) const {
    return !devices_.at(id).owner.isNull();
}

DeviceModel& HidEmulator::model(quint32 id) {
    return devices_.at(id).model;
}

Faults& HidEmulator::faults(quint32 id) {
    return devices_.at(id).faults;
}

const QList<quint8>& HidEmulator::commandLog(quint32 id) const {
    return devices_.at(id).log;
}

// flush pushes the bytes out now instead of waiting for the event loop.
void HidEmulator::send(QLocalSocket* client, const QByteArray& message) {
    client->write(message);
    client->flush();
}

void HidEmulator::broadcast(const QByteArray& message) {
    for (QLocalSocket* client : std::as_const(clients_))
        send(client, message);
}

void HidEmulator::sendArrival(QLocalSocket* client, quint32 id) {
    const Device& d = devices_.at(id);
    wire::ArrivalBody body;
    body.vendorId = d.vendorId;
    body.productId = d.productId;
    body.outputReportLength = kOutputReportLength;
    body.product = d.model.product;
    body.serial = d.model.serial;
    send(client, wire::encode(wire::Type::Arrival, id, wire::encodeArrival(body)));
}

// Takes every pending connection. Arrivals for plugged devices are sent before Ready, so a client
// has the full device list by the time Ready arrives.
void HidEmulator::onNewConnection() {
    while (QLocalSocket* client = server_->nextPendingConnection()) {
        clients_.append(client);
        connect(client, &QLocalSocket::readyRead, this, [this, client] { onReadyRead(client); });
        // Ownership is released first so that closed is emitted for each device the client held;
        // deleteLater is used because the signal comes from this socket.
        connect(client, &QLocalSocket::disconnected, this, [this, client] {
            release(client);
            clients_.removeAll(client);
            buffers_.remove(client);
            client->deleteLater();
        });
        for (const auto& [id, device] : devices_)
            if (device.plugged)
                sendArrival(client, id);
        send(client, wire::encodeReady());
    }
}

void HidEmulator::release(QLocalSocket* client) {
    for (auto& [id, device] : devices_) {
        if (device.owner == client) {
            device.owner.clear();
            Q_EMIT closed(id);
        }
    }
}

// Bytes collect per client until wire::take yields a whole message, so a message split across
// reads is handled once it is complete. Messages for unknown ids are skipped, and when take
// reports broken framing the connection is aborted after the loop.
void HidEmulator::onReadyRead(QLocalSocket* client) {
    QByteArray& buffer = buffers_[client];
    buffer += client->readAll();
    bool broken = false;
    while (std::optional<wire::Message> m = wire::take(buffer, broken)) {
        const auto it = devices_.find(m->id);
        if (it == devices_.end())
            continue;
        Device& d = it->second;
        switch (m->type) {
        case wire::Type::Open:
            if (!d.plugged)
                break;
            // An Open from the client that already owns the device is accepted and emits opened
            // again.
            if (d.owner && d.owner != client) {
                send(client, wire::encode(wire::Type::Busy, m->id));
                break;
            }
            d.owner = client;
            Q_EMIT opened(m->id);
            break;
        case wire::Type::Close:
            if (d.owner == client) {
                d.owner.clear();
                Q_EMIT closed(m->id);
            }
            break;
        case wire::Type::Output:
            if (d.plugged && d.owner == client)
                onOutput(m->id, client, m->body);
            break;
        default:
            break;
        }
    }
    if (broken)
        client->abort();
}

// command is the report's second byte, or 0 for reports shorter than two bytes. It is logged and
// signalled even when no answer is sent.
void HidEmulator::onOutput(quint32 id, QLocalSocket* client, const QByteArray& report) {
    Device& d = devices_.at(id);
    const quint8 command = report.size() > 1 ? static_cast<quint8>(report[1]) : 0;
    d.log.append(command);
    const std::optional<QByteArray> answer = d.model.answerHid(report, d.faults);
    const bool drop = d.faults.takeDrop(command);
    if (answer && !drop) {
        const QByteArray message = wire::encode(wire::Type::Input, id, *answer);
        if (frameMs_ > 0) {
            sendAtFrame(id, client, message, d.faults.lateAnswerMs);
        } else if (d.faults.lateAnswerMs > 0) {
            // The timer is parented to client, so it goes away with the socket; the owner check
            // skips the send if the device was closed in the meantime.
            QTimer::singleShot(d.faults.lateAnswerMs, client, [this, id, client, message] {
                const auto it = devices_.find(id);
                if (it != devices_.end() && it->second.owner == client)
                    send(client, message);
            });
        } else {
            send(client, message);
        }
    }
    Q_EMIT commandReceived(id, command);
    // unplugAfter counts commands down, and 0 turns it off. The unplug happens after this
    // command's answer was sent or queued, and a queued answer is then dropped.
    if (d.faults.unplugAfter > 0 && --d.faults.unplugAfter == 0)
        unplug(id);
}

} // namespace zorvane::emulator
