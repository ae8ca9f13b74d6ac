// The device emulator as a program: a demo device for people without hardware. It serves an
// emulated USB HID device to gateways started with ZORVANE_DEVICE_EMULATOR=<socket>, and on
// request a device on a pseudo-terminal for the serial link, with a console to plug, unplug,
// inject faults and look at the memory.
#include "link/termination_signals.h"
#include "tools/device-emulator/hid_emulator.h"
#include "tools/device-emulator/serial_emulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTextStream>

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>

#include <unistd.h>

using namespace zorvane;

namespace {

// One shared stream for the startup messages and every console reply; nothing flushes it by
// itself, so run() and main() flush after writing.
QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

// With XDG_RUNTIME_DIR unset and a temporary directory of "/tmp", the default is
// "/tmp/zorvane-device-emulator".
QString defaultSocket() {
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir + QStringLiteral("/zorvane-device-emulator");
}

const char kHelp[] = R"(Commands (prefix with "serial" to address the serial device):
  plug | unplug             plug the HID device in or out
  memory [address [count]]  hex dump (address and count in decimal or 0x hex)
  records                   the records stored from address 0
  save FILE                 write the whole 64 KiB memory to FILE
  erase                     erase the memory
  commands                  how many commands the device has received
  mute [n]                  leave the next n answers out (all when n is not given)
  answer                    answer again
  late MS                   answer every command MS milliseconds late (0: at once)
  unplug-after N            unplug after N more commands
  wrong-word ADDRESS [N]    acknowledge writes at ADDRESS without storing them (the next N)
  crc-errors N              break the CRC of the next N serial answers
  noise N                   send noise before the next N serial answers
  quit
)";

// "0x1F" and "31" both give 31; only a lowercase "0x" selects hex, so "0X1F" sets *ok to false.
int number(const QString& text, bool* ok) {
    return text.startsWith(QStringLiteral("0x")) ? text.mid(2).toInt(ok, 16) : text.toInt(ok);
}

// Either device pointer may be null when that device was not started; run() checks before touching
// it.
class Console {
public:
    Console(emulator::HidEmulator* hid, quint32 hidId, emulator::SerialEmulator* serial)
        : hid_(hid), hidId_(hidId), serial_(serial) {}

    void run(const QString& line) {
        // Splitting on spaces with empty parts skipped lets "memory   16" work like "memory 16".
        QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            return;
        const bool toSerial = words.first() == QStringLiteral("serial");
        if (toSerial)
            words.removeFirst();
        // A line of just "serial" does nothing.
        if (words.isEmpty())
            return;
        if (toSerial && !serial_) {
            out() << "no serial device (start with --serial)\n";
            return;
        }
        if (!toSerial && !hid_) {
            out() << "no HID device (started with --no-hid)\n";
            return;
        }
        // Both references are bound before the command is known, which is why the null checks
        // above must come first.
        emulator::DeviceModel& model = toSerial ? serial_->model() : hid_->model(hidId_);
        emulator::Faults& faults = toSerial ? serial_->faults() : hid_->faults(hidId_);
        const QString command = words.takeFirst();
        bool ok = true;
        // arg0 is -1 when no argument follows, so commands that need arg0 >= 0 or > 0, such as a
        // bare "late", fall through to "unknown command". The parse check skips "save" because its
        // argument is a file name.
        const int arg0 = words.isEmpty() ? -1 : number(words.first(), &ok);
        if (!ok && command != QStringLiteral("save")) {
            out() << "not a number: " << words.first() << "\n";
            return;
        }

        if (command == QStringLiteral("help")) {
            out() << kHelp;
        } else if (command == QStringLiteral("plug") && !toSerial) {
            hid_->plug(hidId_);
        } else if (command == QStringLiteral("unplug") && !toSerial) {
            hid_->unplug(hidId_);
        } else if (command == QStringLiteral("memory")) {
            const int from = std::max(arg0, 0);
            // "memory" alone dumps 256 bytes from 0; "memory 0x100 16" dumps 16 bytes from 256.
            const int count = words.size() > 1 ? number(words[1], &ok) : 256;
            out() << emulator::hexDump(model.memory(from, count), from);
        } else if (command == QStringLiteral("records")) {
            const QList<QByteArray> records = model.records();
            for (qsizetype i = 0; i < records.size(); ++i)
                out() << i << ": " << emulator::describeRecord(records[i]) << "\n";
            out() << records.size() << " record(s)\n";
        } else if (command == QStringLiteral("save") && !words.isEmpty()) {
            QFile file(words.first());
            if (!file.open(QIODevice::WriteOnly) || file.write(model.memory()) < 0)
                out() << "cannot write " << words.first() << "\n";
        } else if (command == QStringLiteral("erase")) {
            model.erase();
        } else if (command == QStringLiteral("commands")) {
            out() << (toSerial ? serial_->commandLog() : hid_->commandLog(hidId_)).size()
                  << " commands received\n";
        } else if (command == QStringLiteral("mute")) {
            // dropAnswers takes n when n > 0 and -1 otherwise, which the help calls all answers,
            // so "mute 0" also mutes everything. dropSkip and dropCommand are reset first.
            faults.dropSkip = 0;
            faults.dropCommand = -1;
            faults.dropAnswers = arg0 > 0 ? arg0 : -1;
        } else if (command == QStringLiteral("answer")) {
            // 0 ends a mute, whether it was for n answers or for all.
            faults.dropAnswers = 0;
        } else if (command == QStringLiteral("late") && arg0 >= 0) {
            faults.lateAnswerMs = arg0;
        } else if (command == QStringLiteral("unplug-after") && arg0 > 0 && !toSerial) {
            faults.unplugAfter = arg0;
        } else if (command == QStringLiteral("wrong-word") && arg0 >= 0) {
            // The address is cut to 16 bits, so 0x10005 becomes 5. Without N the count is -1,
            // which the help describes as every write; a negative N becomes 0.
            faults.wrongWordAt = static_cast<quint16>(arg0);
            faults.wrongWordWrites = words.size() > 1 ? std::max(number(words[1], &ok), 0) : -1;
        } else if (command == QStringLiteral("crc-errors") && arg0 >= 0) {
            faults.crcErrors = arg0;
        } else if (command == QStringLiteral("noise") && arg0 >= 0) {
            faults.noise = arg0;
        } else if (command == QStringLiteral("quit")) {
            // exit only makes exec() return; this method still finishes and flushes.
            QCoreApplication::exit(0);
        } else {
            out() << "unknown command; try help\n";
        }
        out().flush();
    }

private:
    emulator::HidEmulator* hid_;
    quint32 hidId_;
    emulator::SerialEmulator* serial_;
};

} // namespace

// Exit codes: 0 after quit or a termination signal, 1 when the socket, the link or a device cannot
// be set up, 2 for a bad --frame-ms.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("device-emulator"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Emulated therapy device for the Zorvane gateway. Start the gateway with "
                       "ZORVANE_DEVICE_EMULATOR set to the socket path to use the HID device."));
    parser.addHelpOption();
    const QCommandLineOption socketOption(QStringLiteral("socket"),
                                          QStringLiteral("Socket of the HID device."),
                                          QStringLiteral("path"), defaultSocket());
    const QCommandLineOption noHid(QStringLiteral("no-hid"), QStringLiteral("No HID device."));
    const QCommandLineOption unplugged(QStringLiteral("unplugged"),
                                       QStringLiteral("Start with the HID device unplugged."));
    const QCommandLineOption serialOption(QStringLiteral("serial"),
                                          QStringLiteral("Also a device on a pseudo-terminal."));
    const QCommandLineOption portLink(
        QStringLiteral("port-link"),
        QStringLiteral("Make this path (e.g. <workspace>/ports/COM1) a link to the serial "
                       "device's terminal."),
        QStringLiteral("path"));
    const QCommandLineOption mute(QStringLiteral("mute"), QStringLiteral("Never answer."));
    const QCommandLineOption frameMs(
        QStringLiteral("frame-ms"),
        QStringLiteral("The HID device answers at the next boundary of N ms frames, as a "
                       "full-speed USB device answers once a 1 ms frame (0: at once)."),
        QStringLiteral("N"), QStringLiteral("0"));
    parser.addOptions({socketOption, noHid, unplugged, serialOption, portLink, mute, frameMs});
    parser.process(app);

    try {
        link::TerminationSignals termination;
        // A signal ends the loop just as "quit" does, so the port link below is still removed.
        QObject::connect(&termination, &link::TerminationSignals::terminationRequested, &app,
                         [] { QCoreApplication::exit(0); });

        std::unique_ptr<emulator::HidEmulator> hid;
        quint32 hidId = 0;
        if (!parser.isSet(noHid)) {
            hid = std::make_unique<emulator::HidEmulator>();
            QString error;
            const QString path = parser.value(socketOption);
            // Fails before any device exists, so no gateway ever sees a half-started emulator.
            if (!hid->listen(path, &error)) {
                std::fprintf(stderr, "device-emulator: cannot serve %s: %s\n", qPrintable(path),
                             qPrintable(error));
                return 1;
            }
            // Plugged unless --unplugged was given; the console's plug command can plug it in
            // later.
            hidId = hid->addDevice(gateway::kDeviceVendorId, gateway::kDeviceProductId,
                                   !parser.isSet(unplugged));
            if (parser.isSet(mute))
                hid->faults(hidId).dropAnswers = -1;
            bool frameOk = false;
            // The default is "0"; "-1" or "1.5" ends the program with code 2.
            const int frame = parser.value(frameMs).toInt(&frameOk);
            if (!frameOk || frame < 0) {
                std::fprintf(stderr, "device-emulator: --frame-ms takes a whole number of ms\n");
                return 2;
            }
            hid->setFrameMs(frame);
            out() << "HID device: ZORVANE_DEVICE_EMULATOR=" << path << "\n";
        }

        std::unique_ptr<emulator::SerialEmulator> serial;
        std::optional<QString> linked;
        // --port-link alone is enough to start the serial device.
        if (parser.isSet(serialOption) || parser.isSet(portLink)) {
            serial = std::make_unique<emulator::SerialEmulator>();
            if (parser.isSet(mute))
                serial->faults().dropAnswers = -1;
            out() << "serial device: " << serial->slavePath() << "\n";
            if (parser.isSet(portLink)) {
                const QString link = parser.value(portLink);
                // QFile::link does not replace an existing file, so a link left by an earlier run
                // is removed first.
                QFile::remove(link);
                if (!QFile::link(serial->slavePath(), link)) {
                    std::fprintf(stderr, "device-emulator: cannot link %s\n", qPrintable(link));
                    return 1;
                }
                linked = link;
                out() << "linked as " << link << "\n";
            }
        }
        out() << "type help for the commands\n";
        out().flush();

        Console console(hid.get(), hidId, serial.get());
        // Watching stdin through the event loop keeps the console from blocking the devices.
        QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
        QByteArray typed;
        QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
            char chunk[1024];
            const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
            if (n <= 0) {
                // At end of input the descriptor stays readable, and the notifier would fire again
                // without end if left on.
                input.setEnabled(false); // no console: keep serving
                return;
            }
            // Partial input stays in `typed` until its newline arrives; trimming makes "plug\r\n"
            // work like "plug\n".
            typed.append(chunk, n);
            qsizetype end;
            while ((end = typed.indexOf('\n')) >= 0) {
                console.run(QString::fromLocal8Bit(typed.left(end)).trimmed());
                typed.remove(0, end + 1);
            }
        });

        const int code = QCoreApplication::exec();
        // Only a link this run made is removed; the pseudo-terminal closes with `serial`.
        if (linked)
            QFile::remove(*linked);
        return code;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "device-emulator: %s\n", e.what());
        return 1;
    }
}
