// The gateway against the device emulator: what one device command costs next to the
// emulator's own round trip, loading and verifying a full 64 KiB device and reading it back,
// each against the same commands sent by a bare client, and the CPU the gateway uses while it
// waits for answers that do not come. Floor and figure are measured in alternating rounds of
// the same run, so that both see the same machine (other programs may be running). Then a full
// load and read where the device answers once a 1 ms frame, as a real one does: the block check
// against the word-by-word one (frame_paced_load.h; --frame-rounds N, 0 to leave it out).
//
// Why the floor is the cheapest way: a bare client that blocks in write and read does nothing
// per command but the two system calls the socket needs, so only the emulator's own round trip
// is left in it.
#include "frame_paced_load.h"
#include "gateway/backends/emulator_controller.h"
#include "gateway/backends/emulator_wire.h"
#include "gateway/transfer/device_transfer.h"
#include "gateway/transfer/hid_report.h"
#include "gateway/transfer/hid_tracker.h"
#include "link/link_protocol.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkDatagram>
#include <QProcess>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace zorvane;

namespace {

const QString kBuild = QStringLiteral(ZORVANE_BINARY_DIR);
constexpr int kCommands = 10000;
constexpr int kRounds = 7;
constexpr double kTarget = 1.15;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// `ratio` is the median of per-round ratios, so it can differ a little from value / floor.
void line(const char* figure, double value, const char* unit, double floor, double ratio,
          double target) {
    std::printf("%-44s %10.2f %s   floor %10.2f %s   ratio %5.2f   target <= %.2f   %s\n", figure,
                value, unit, floor, unit, ratio, target, ratio <= target ? "met" : "NOT MET");
    std::fflush(stdout);
}

// The demo device program, on its own socket.
class Emulator {
public:
    Emulator(const QString& socket, const QStringList& extra = {}) : socket_(socket) {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(kBuild + QStringLiteral("/device-emulator"),
                       QStringList{QStringLiteral("--socket"), socket} + extra);
        if (!process_.waitForReadyRead(10000))
            throw std::runtime_error("device-emulator did not start");
    }
    ~Emulator() {
        process_.terminate();
        if (!process_.waitForFinished(5000))
            process_.kill();
    }
    const QString& socket() const { return socket_; }

private:
    QString socket_;
    QProcess process_;
};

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
QByteArray report(gateway::HidCommand command, quint16 address = 0, quint16 word = 0) {
    QByteArray report(65, '\0');
    report[0] = 1;
    report[1] = char(command);
    report[2] = char(address & 0xFF);
    report[3] = char(address >> 8);
    report[4] = char(word & 0xFF);
    report[5] = char(word >> 8);
    return report;
}

QByteArray writeWordReport(quint16 address) {
    return report(gateway::HidCommand::WriteWord, address, 0x1234);
}

// The device's memory as the load below leaves it: two records of 32,764 'x', each with its
// four header bytes.
quint16 loadedWord(quint16 address) {
    const int offset = address % 32768;
    if (offset == 0)
        return 0xFC00 | 0xFE; // start mark, low byte of the length 32,764
    if (offset == 2)
        return 0xFF7F; // high byte of the length, end mark
    return 0x7878;
}

// The load's work done by the bare client: the clear, every word written, every 32 bytes read
// back by a block and compared. Milliseconds.
double bareLoadMs(RawClient& client) {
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
double bareReadMs(RawClient& client) {
    QElapsedTimer timer;
    timer.start();
    client.roundTrip(report(gateway::HidCommand::Count));
    for (quint32 a = 0; a < 65536; a += 32)
        client.roundTrip(report(gateway::HidCommand::ReadBlock, quint16(a)));
    return double(timer.nsecsElapsed()) / 1e6;
}

// Microseconds per command, median of several rounds.
double perCommandUs(const std::function<void(int)>& command) {
    std::vector<double> rounds;
    for (int r = 0; r < kRounds; ++r) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kCommands; ++i)
            command(i);
        rounds.push_back(double(timer.nsecsElapsed()) / 1e3 / kCommands);
    }
    return median(rounds);
}

class GatewayProcess {
public:
    GatewayProcess(const QString& temp, const QString& emulatorSocket) {
        QUdpSocket probe;
        probe.bind(QHostAddress::LocalHost, 0);
        port_ = probe.localPort();
        probe.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("temp"), temp);
        env.insert(QStringLiteral("ZORVANE_LINK_PORT"), QString::number(port_));
        env.insert(QStringLiteral("ZORVANE_DEVICE_EMULATOR"), emulatorSocket);
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::ForwardedChannels);
        process_.start(kBuild + QStringLiteral("/Gateway"), {});
        if (!process_.waitForStarted(5000))
            throw std::runtime_error("Gateway did not start");
        // Served once a request is answered; an unknown one is answered at once.
        const QDeadlineTimer deadline(10000);
        while (request("ping", 200).isEmpty())
            if (deadline.hasExpired())
                throw std::runtime_error("Gateway does not answer");
    }
    ~GatewayProcess() {
        process_.terminate();
        if (!process_.waitForFinished(5000))
            process_.kill();
    }

    void send(QUdpSocket& socket, const QByteArray& name) const {
        socket.writeDatagram(name, QHostAddress::LocalHost, port_);
    }

    QByteArray request(const QByteArray& name, int timeoutMs = 120000) const {
        QUdpSocket socket;
        socket.bind(QHostAddress::LocalHost, 0);
        send(socket, name);
        if (!socket.waitForReadyRead(timeoutMs))
            return {};
        return socket.receiveDatagram().data();
    }

    // CPU time the process has used, in milliseconds.
    double cpuMs() const {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(process_.processId()));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        const double ticks = fields.at(11).toDouble() + fields.at(12).toDouble(); // utime, stime
        return ticks * 1000.0 / double(::sysconf(_SC_CLK_TCK));
    }

private:
    QProcess process_;
    quint16 port_ = 0;
};

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    int frameRounds = 3;
    if (const qsizetype at = app.arguments().indexOf(QStringLiteral("--frame-rounds"));
        at > 0 && at + 1 < app.arguments().size())
        frameRounds = app.arguments().at(at + 1).toInt();
    QTemporaryDir temp;
    if (!temp.isValid())
        return 1;
    QDir().mkpath(temp.path() + QStringLiteral("/zorvane5"));
    // Keep the machine's serial ports out of the load's device search.
    QDir().mkpath(temp.path() + QStringLiteral("/zorvane5/ports"));
    for (int n = 1; n <= 100; ++n)
        QFile::link(temp.path() + QStringLiteral("/none"),
                    temp.path() + QStringLiteral("/zorvane5/ports/COM%1").arg(n));

    try {
        // Each client has an emulator of its own, as a device serves one client at a time.
        Emulator forRaw(temp.path() + QStringLiteral("/raw"));
        Emulator forCommands(temp.path() + QStringLiteral("/commands"));
        Emulator forGateway(temp.path() + QStringLiteral("/gateway"));
        RawClient client(forRaw.socket());
        auto rawRound = [&] {
            return perCommandUs([&](int i) { client.roundTrip(writeWordReport(quint16(2 * i))); });
        };

        // 1. One command: the gateway's HID command against the emulator's own round trip,
        // measured in alternating rounds so that both see the same machine.
        {
            gateway::HidTracker tracker(
                std::make_unique<gateway::EmulatorController>(forCommands.socket()));
            gateway::DeviceTransfer transfer(tracker, temp.path() + QStringLiteral("/zorvane5/"));
            const QDeadlineTimer deadline(5000);
            while (!tracker.current() && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            if (!tracker.current())
                throw std::runtime_error("the gateway did not take the emulated device");
            std::vector<double> raw, gateway, ratios;
            for (int r = 0; r < kRounds; ++r) {
                raw.push_back(rawRound());
                gateway.push_back(perCommandUs([&](int i) {
                    if (!transfer.hidWriteWord(quint16(2 * i), 0x1234))
                        throw std::runtime_error("a command failed");
                }));
                ratios.push_back(gateway.back() / raw.back());
            }
            line("one device command (write word)", median(gateway), "us", median(raw),
                 median(ratios), kTarget);
        }

        // 2. Load and verify a full device through the Gateway process: two records of
        // 32,768 bytes, 32,768 words written and read back in 2,048 blocks, plus the clear;
        // then read it back.
        // The floor of each is the same commands sent by the bare client, measured right
        // before it.
        {
            const QByteArray record(32764, 'x');
            QFile file(temp.path() + QStringLiteral("/zorvane5/stream.ini"));
            if (!file.open(QIODevice::WriteOnly))
                return 1;
            file.write(record + "\r\n-\r\n" + record + "\r\n-\r\n");
            file.close();
            GatewayProcess gateway(temp.path(), forGateway.socket());
            auto timed = [&](const char* operation) {
                QElapsedTimer timer;
                timer.start();
                const QByteArray reply = gateway.request(operation);
                if (reply != link::kReplyDone)
                    throw std::runtime_error(std::string(operation) + " answered " +
                                             reply.toStdString());
                return double(timer.nsecsElapsed()) / 1e6;
            };
            std::vector<double> load, loadFloor, loadRatio, read, readFloor, readRatio;
            for (int r = 0; r < 5; ++r) {
                loadFloor.push_back(bareLoadMs(client));
                load.push_back(timed(link::kFileToDevice));
                loadRatio.push_back(load.back() / loadFloor.back());
                readFloor.push_back(bareReadMs(client));
                read.push_back(timed(link::kDeviceToFile));
                readRatio.push_back(read.back() / readFloor.back());
            }
            line("load and verify 64 KiB (34,817 commands)", median(load), "ms", median(loadFloor),
                 median(loadRatio), kTarget);
            line("read 64 KiB back (2,049 commands)", median(read), "ms", median(readFloor),
                 median(readRatio), kTarget);
        }

        // 3. CPU while waiting: a device that never answers makes the clear wait ten times
        // 500 ms; a second request arrives meanwhile and waits in the socket.
        {
            Emulator mute(temp.path() + QStringLiteral("/mute"), {QStringLiteral("--mute")});
            GatewayProcess gateway(temp.path(), mute.socket());
            QUdpSocket socket;
            socket.bind(QHostAddress::LocalHost, 0);
            const double cpuBefore = gateway.cpuMs();
            QElapsedTimer timer;
            timer.start();
            gateway.send(socket, link::kFileToDevice);
            gateway.send(socket, link::kDeviceToFile);
            QList<QByteArray> replies;
            while (replies.size() < 2 && socket.waitForReadyRead(30000))
                while (socket.hasPendingDatagrams())
                    replies << socket.receiveDatagram().data();
            const double wallMs = double(timer.nsecsElapsed()) / 1e6;
            const double cpuMs = gateway.cpuMs() - cpuBefore;
            // The load gives up on the clear; the read finds the device and gives up on its count.
            if (replies != QList<QByteArray>{link::kReplyWriteFailed, link::kReplyReadFailed})
                throw std::runtime_error("unexpected replies from the silent device");
            std::printf("%-44s %10.1f ms CPU in %.0f ms of waiting = %.2f%% of a core "
                        "(busy waiting would be 100%%)\n",
                        "CPU while waiting for answers", cpuMs, wallMs, 100 * cpuMs / wallMs);
        }

        // 4. A full load and read at 1 ms frames, checked by blocks and, before, by words.
        if (frameRounds > 0)
            bench::framePacedLoad(temp.path() + QStringLiteral("/zorvane5/"),
                                  temp.path() + QStringLiteral("/frames"), frameRounds);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gateway_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
