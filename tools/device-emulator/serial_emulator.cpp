/*
 * Emulates the device on a pseudo-terminal pair: the constructor opens it in raw mode and watches
 * the master end, onReadable gathers the bytes the gateway wrote to the slave end and cuts them
 * into frames, and handle logs each command, asks the DeviceModel for an answer and applies the
 * Faults (drop, broken CRC, noise, delay) before write puts the answer back on the master. The
 * slave end stays open for the object's life, and the destructor disables the notifier before
 * closing both ends.
 */
#include "tools/device-emulator/serial_emulator.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace zorvane::emulator {

namespace {
// What a burst of line noise looks like here: no frame start, enough bytes to be tested.
const QByteArray kNoise("\x55\x00\xFF\x0F\xF0\x33\xCC\x01", 8);
} // namespace

SerialEmulator::SerialEmulator(QObject* parent) : QObject(parent) {
    // Zero-filled, so `name` is a valid empty string before openpty writes the slave terminal's
    // path into it.
    char name[256] = {};
    termios raw{};
    ::cfmakeraw(&raw);
    // cfmakeraw turns off echo and line editing, so frame bytes pass through the terminal
    // unchanged.
    if (::openpty(&master_, &slave_, name, &raw, nullptr) != 0)
        throw std::system_error(errno, std::generic_category(), "openpty");
    slavePath_ = QString::fromLocal8Bit(name);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
    // The read loop in onReadable relies on the O_NONBLOCK set above to stop once the master is
    // drained.
    notifier_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SerialEmulator::onReadable);
}

SerialEmulator::~SerialEmulator() {
    notifier_->setEnabled(false);
    ::close(master_);
    ::close(slave_);
}

void SerialEmulator::write(const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            return; // a full line drops bytes, as a real one would
        done += n;
    }
}

void SerialEmulator::inject(const QByteArray& bytes) {
    write(bytes);
}

void SerialEmulator::onReadable() {
    char chunk[512];
    ssize_t n;
    // Drains everything available; read ends the loop with 0 or -1 (EAGAIN) once nothing is left.
    while ((n = ::read(master_, chunk, sizeof chunk)) > 0)
        received_.append(chunk, n);

    // The firmware resynchronises on the next frame start after anything it cannot use.
    for (;;) {
        const qsizetype start = received_.indexOf('\xAA');
        if (start < 0) {
            received_.clear();
            return;
        }
        received_.remove(0, start);
        if (received_.size() < 3)
            return;
        // A frame is start byte, command, length, payload, then two more bytes, so length 4 makes
        // a 9-byte frame; an incomplete one waits in received_ for the next read.
        const int length = static_cast<quint8>(received_[2]);
        if (received_.size() < length + 5)
            return;
        // frameCrc over the whole frame, trailing bytes included, is 0 for a good frame.
        if (frameCrc(QByteArrayView(received_).first(length + 5)) != 0) {
            // Dropping only the start byte lets a 0xAA inside the rejected bytes begin the next
            // attempt.
            received_.remove(0, 1);
            continue;
        }
        const auto command = static_cast<quint8>(received_[1]);
        const QByteArray payload = received_.mid(3, length);
        received_.remove(0, length + 5);
        handle(command, payload);
    }
}

void SerialEmulator::handle(quint8 command, const QByteArray& payload) {
    log_.append(command);
    const std::optional<QByteArray> answer = model_.answerSerial(command, payload, faults_);
    // The model has already answered, so a dropped answer still counts as a handled command,
    // logged and signalled.
    const bool drop = faults_.takeDrop(command);
    Q_EMIT commandReceived(command);
    if (!answer || drop)
        return;
    QByteArray bytes = frame(command, *answer);
    if (faults_.crcErrors > 0) {
        --faults_.crcErrors;
        // Flipping bits in the last byte makes the gateway's CRC check fail while the length stays
        // right.
        bytes[bytes.size() - 1] = static_cast<char>(bytes[bytes.size() - 1] ^ 0x5A);
    }
    if (faults_.noise > 0) {
        --faults_.noise;
        bytes.prepend(kNoise);
    }
    // The lambda holds its own copy of the bytes, and `this` as context means the write never runs
    // after the emulator is gone.
    if (faults_.lateAnswerMs > 0)
        QTimer::singleShot(faults_.lateAnswerMs, this, [this, bytes] { write(bytes); });
    else
        write(bytes);
}

} // namespace zorvane::emulator
