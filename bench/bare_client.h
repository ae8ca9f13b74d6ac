#pragma once

// A bare client of the device emulator's socket, and the commands of a full 64 KiB load and of
// its read-back sent through it: the least any client of the emulator must do. Blocking writes
// and reads, nothing else in between, so only the emulator's own round trip is left in it.

#include "gateway/backends/emulator_wire.h"
#include "gateway/transfer/hid_report.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <algorithm>
#include <stdexcept>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace bench {

namespace gateway = zorvane::gateway;

// A bare client of the emulator socket: blocking writes and reads, nothing else in between.
class RawClient {
public:
    explicit RawClient(const QString& path) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray p = QFile::encodeName(path);
        std::copy_n(p.constData(), std::min<qsizetype>(p.size(), sizeof address.sun_path - 1),
                    address.sun_path);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            throw std::runtime_error("cannot connect to the emulator");
        // Arrivals, then the end of the list.
        for (;;) {
            const gateway::wire::Message m = next();
            if (m.type == gateway::wire::Type::Arrival)
                device_ = m.id;
            if (m.type == gateway::wire::Type::Ready)
                break;
        }
        send(gateway::wire::encode(gateway::wire::Type::Open, device_));
    }
    ~RawClient() { ::close(fd_); }

    // One command and its answer (the input report, its id first).
    QByteArray roundTrip(const QByteArray& report) {
        send(gateway::wire::encode(gateway::wire::Type::Output, device_, report));
        gateway::wire::Message answer = next();
        if (answer.type != gateway::wire::Type::Input)
            throw std::runtime_error("unexpected message");
        return answer.body;
    }

private:
    void send(const QByteArray& bytes) {
        if (::write(fd_, bytes.constData(), size_t(bytes.size())) != bytes.size())
            throw std::runtime_error("write failed");
    }
    gateway::wire::Message next() {
        bool broken = false;
        for (;;) {
            if (auto m = gateway::wire::take(buffer_, broken))
                return *m;
            char chunk[4096];
            const ssize_t n = ::read(fd_, chunk, sizeof chunk);
            if (n <= 0 || broken)
                throw std::runtime_error("emulator went away");
            buffer_.append(chunk, n);
        }
    }

    int fd_ = -1;
    quint32 device_ = 0;
    QByteArray buffer_;
};

// An output report of the device as the gateway sends it.
inline QByteArray report(gateway::HidCommand command, quint16 address = 0, quint16 word = 0) {
    QByteArray report(65, '\0');
    report[0] = 1;
    report[1] = char(command);
    report[2] = char(address & 0xFF);
    report[3] = char(address >> 8);
    report[4] = char(word & 0xFF);
    report[5] = char(word >> 8);
    return report;
}

inline QByteArray writeWordReport(quint16 address) {
    return report(gateway::HidCommand::WriteWord, address, 0x1234);
}

// The device's memory as a load of two records of 32,764 'x' leaves it, each with its
// four header bytes.
inline quint16 loadedWord(quint16 address) {
    const int offset = address % 32768;
    if (offset == 0)
        return 0xFC00 | 0xFE; // start mark, low byte of the length 32,764
    if (offset == 2)
        return 0xFF7F; // high byte of the length, end mark
    return 0x7878;
}

// The load's work done by the bare client: the clear, every word written, every 32 bytes read
// back by a block and compared. Milliseconds.
inline double bareLoadMs(RawClient& client) {
    QElapsedTimer timer;
    timer.start();
    client.roundTrip(report(gateway::HidCommand::Clear));
    for (quint32 a = 0; a < 65536; a += 2)
        client.roundTrip(
            report(gateway::HidCommand::WriteWord, quint16(a), loadedWord(quint16(a))));
    for (quint32 a = 0; a < 65536; a += 32) {
        const QByteArray answer =
            client.roundTrip(report(gateway::HidCommand::ReadBlock, quint16(a)));
        if (answer.size() < 33)
            throw std::runtime_error("the bare client got a short block");
        for (quint32 i = 0; i < 32; i += 2) {
            const quint16 word = loadedWord(quint16(a + i));
            if (quint8(answer[1 + i]) != (word & 0xFF) || quint8(answer[2 + i]) != word >> 8)
                throw std::runtime_error("the bare client read back another word");
        }
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

// The read-back's work done by the bare client: the count, then 2,048 blocks. Milliseconds.
inline double bareReadMs(RawClient& client) {
    QElapsedTimer timer;
    timer.start();
    client.roundTrip(report(gateway::HidCommand::Count));
    for (quint32 a = 0; a < 65536; a += 32)
        client.roundTrip(report(gateway::HidCommand::ReadBlock, quint16(a)));
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace bench
