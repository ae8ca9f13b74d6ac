// The gateway against the device emulator: what one device command costs next to the
// emulator's own round trip, loading and verifying a full 64 KiB device and reading it back,
// each against the same commands sent by a bare client (for the load and the read, one in a
// process of its own, gateway_floor, with the same pinning as the Gateway), and the CPU the
// gateway uses while it waits for answers that do not come. Floor and figure are measured in
// alternating rounds of the same run, so that both see the same machine (other programs may be
// running). Then a full load and read where the device answers once a 1 ms frame, as a real one
// does: the block check against the word-by-word one (frame_paced_load.h; --frame-rounds N, 0 to
// leave it out).
//
// Why the floor is the cheapest way: a bare client that blocks in write and read does nothing
// per command but the two system calls the socket needs, so only the emulator's own round trip
// is left in it.
#include "bare_client.h"
#include "frame_paced_load.h"

#include "gateway/backends/emulator_controller.h"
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

#include <sched.h>
#include <unistd.h>

using namespace zorvane;
using bench::RawClient;
using bench::writeWordReport;

namespace {

const QString kBuild = QStringLiteral(ZORVANE_BINARY_DIR);
constexpr int kCommands = 10000;
constexpr int kRounds = 7;
constexpr double kTarget = 1.15;
constexpr double kLoadTarget = 1.1; // against a bare client in a process of its own

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// `ratio` is the median of per-round ratios, so it can differ a little from value / floor.
void line(const char* figure, double value, const char* unit, double floor, double ratio,
          double target) {
    // A floor is the least the work can cost: a figure well below it says that the floor does
    // or waits for more than the figure, not that the target is met.
    const char* verdict = ratio < 0.9       ? "NOT MET (the floor costs more: no floor)"
                          : ratio <= target ? "met"
                                            : "NOT MET";
    std::printf("%-44s %10.2f %s   floor %10.2f %s   ratio %5.2f   target <= %.2f   %s\n", figure,
                value, unit, floor, unit, ratio, target, verdict);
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

// The bare client's load and read-back in a process of its own (gateway_floor), against the
// emulator on `socket`. Milliseconds of each.
std::pair<double, double> bareClientProcessMs(const QString& socket) {
    QProcess floor;
    floor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    floor.start(kBuild + QStringLiteral("/gateway_floor"), {socket});
    if (!floor.waitForFinished(300000) || floor.exitCode() != 0)
        throw std::runtime_error("gateway_floor failed");
    double loadMs = 0, readMs = 0;
    for (const QByteArray& answer : floor.readAllStandardOutput().split('\n')) {
        if (answer.startsWith("load "))
            loadMs = answer.mid(5).toDouble();
        else if (answer.startsWith("read "))
            readMs = answer.mid(5).toDouble();
    }
    if (loadMs <= 0 || readMs <= 0)
        throw std::runtime_error("gateway_floor printed no times");
    return {loadMs, readMs};
}

// Holds this process, and every process it starts meanwhile, on the first core it may use.
class OnOneCore {
public:
    OnOneCore() {
        sched_getaffinity(0, sizeof before_, &before_);
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &before_)) {
                CPU_SET(cpu, &one);
                break;
            }
        sched_setaffinity(0, sizeof one, &one);
    }
    ~OnOneCore() { sched_setaffinity(0, sizeof before_, &before_); }
    OnOneCore(const OnOneCore&) = delete;
    OnOneCore& operator=(const OnOneCore&) = delete;

private:
    cpu_set_t before_{};
};

void minAndMedian(const char* figure, const std::vector<double>& value,
                  const std::vector<double>& floor, const std::vector<double>& ratio,
                  double target) {
    line(figure, median(value), "ms", median(floor), median(ratio), target);
    std::printf("%-44s %10.2f ms   floor %10.2f ms   ratio %5.2f   (min of %d rounds)\n", "",
                *std::min_element(value.begin(), value.end()),
                *std::min_element(floor.begin(), floor.end()),
                *std::min_element(ratio.begin(), ratio.end()), int(value.size()));
}

// A full 64 KiB device loaded, verified and read back through the Gateway process, against the
// same commands sent by a bare client in a process of its own. Each side has a fresh emulator
// in every round, the two alternate, and all of them run on one core: whether a client and its
// emulator share a core decides a command's cost (one wakes the other in place, or across
// cores), so both sides get the same.
void loadAgainstBareClient(const QString& temp) {
    const QByteArray record(32764, 'x');
    QFile file(temp + QStringLiteral("/zorvane5/stream.ini"));
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write stream.ini");
    file.write(record + "\r\n-\r\n" + record + "\r\n-\r\n");
    file.close();

    const OnOneCore pinned;
    std::vector<double> load, loadFloor, loadRatio, read, readFloor, readRatio;
    for (int r = 0; r < kRounds; ++r) {
        {
            const Emulator fresh(temp + QStringLiteral("/floor-%1").arg(r));
            const auto [loadMs, readMs] = bareClientProcessMs(fresh.socket());
            loadFloor.push_back(loadMs);
            readFloor.push_back(readMs);
        }
        const Emulator fresh(temp + QStringLiteral("/gateway-%1").arg(r));
        const GatewayProcess gateway(temp, fresh.socket());
        const auto timed = [&](const char* operation) {
            QElapsedTimer timer;
            timer.start();
            const QByteArray reply = gateway.request(operation);
            if (reply != link::kReplyDone)
                throw std::runtime_error(std::string(operation) + " answered " +
                                         reply.toStdString());
            return double(timer.nsecsElapsed()) / 1e6;
        };
        load.push_back(timed(link::kFileToDevice));
        loadRatio.push_back(load.back() / loadFloor.back());
        read.push_back(timed(link::kDeviceToFile));
        readRatio.push_back(read.back() / readFloor.back());
    }
    std::printf("on one core, each side with a fresh emulator, %d alternating rounds:\n", kRounds);
    minAndMedian("load and verify 64 KiB (34,817 commands)", load, loadFloor, loadRatio,
                 kLoadTarget);
    minAndMedian("read 64 KiB back (2,049 commands)", read, readFloor, readRatio, kLoadTarget);
}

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

        // 2. Load and verify a full device through the Gateway process, then read it back,
        // against a bare client in a process of its own.
        loadAgainstBareClient(temp.path());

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
