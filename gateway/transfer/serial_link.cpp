/*
 * Talks to the device over a serial port for loading. scan() tries port numbers 1 to kLastPort,
 * each resolved to a workspace entry or a system port, and keeps the name of the first port that
 * answers the product query; openPort() opens that name for a load, and clear(), writeWord() and
 * readWord() each send one frame and judge the one answer through command() and exchange().
 * reset() replaces the port object, while the FrameReceiver is kept across exchanges.
 */
#include "gateway/transfer/serial_link.h"

#include "gateway/backends/device_controller.h"
#include "link/code_page.h"
#include "link/event_wait.h"
#include "link/workspace_files.h"

#include <QFile>
#include <QSerialPort>
#include <QSerialPortInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

namespace zorvane::gateway {

SerialLink::SerialLink(QString workspace)
    : workspace_(std::move(workspace)), port_(std::make_unique<QSerialPort>()) {}

SerialLink::~SerialLink() = default;

void SerialLink::reset() {
    port_ = std::make_unique<QSerialPort>();
}

QString SerialLink::portName() const {
    return port_->portName();
}

QStringList SerialLink::systemPorts() {
    QStringList ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports.append(info.systemLocation());
    // Sorted by device path, so that a number n names the same system port from one call to the
    // next.
    std::sort(ports.begin(), ports.end());
    return ports;
}

QString SerialLink::resolvePort(const QString& workspace, int n, const QStringList& systemPorts) {
    // The workspace is joined without a separator, so it has to end with one.
    const QString folder = workspace + QStringLiteral("ports");
    const QString name = QStringLiteral("COM") + QString::number(n);
    // Only a folder of this user, and entries this user made: a link another user left there
    // could lead to a terminal of theirs, which would then play the device.
    const int ports = link::folderDescriptor(folder);
    struct stat info {};
    // AT_SYMLINK_NOFOLLOW stats the entry itself, so st_uid is the owner of the link, not of its
    // target.
    if (ports >= 0 &&
        ::fstatat(ports, QFile::encodeName(name).constData(), &info, AT_SYMLINK_NOFOLLOW) == 0)
        // A dangling link still claims the name: the port is then simply not there.
        return info.st_uid == ::geteuid() ? folder + QLatin1Char('/') + name : QString();
    // Reached only when the folder cannot be opened or holds no entry of that name; with system
    // ports /dev/ttyS0 and /dev/ttyUSB0, n = 2 gives /dev/ttyUSB0, and n = 3 gives an empty name.
    return n >= 1 && n <= systemPorts.size() ? systemPorts[n - 1] : QString();
}

bool SerialLink::open() {
    port_->setBaudRate(QSerialPort::Baud9600);
    port_->setDataBits(QSerialPort::Data8);
    port_->setParity(QSerialPort::NoParity);
    port_->setStopBits(QSerialPort::OneStop);
    port_->setFlowControl(QSerialPort::NoFlowControl);
    // The line settings above are set before opening, so a failed open leaves nothing half done.
    if (!port_->open(QIODevice::ReadWrite))
        return false;
    // A pseudo-terminal has no modem lines and refuses these; that is no reason to give up.
    if (!port_->setDataTerminalReady(false))
        port_->clearError();
    if (!port_->setRequestToSend(false))
        port_->clearError();
    // Closing the port must not drop the lines again either: no hang-up on close.
    termios settings{};
    // On a failed tcgetattr the port stays open with hang-up on close left as it was.
    if (::tcgetattr(int(port_->handle()), &settings) == 0) {
        settings.c_cflag &= ~tcflag_t(HUPCL);
        ::tcsetattr(int(port_->handle()), TCSANOW, &settings);
    }
    return true;
}

bool SerialLink::openPort() {
    if (port_->isOpen())
        return true;
    // A port without a name, as after reset() or a scan that found nothing, is not opened.
    return !port_->portName().isEmpty() && open();
}

void SerialLink::closePort() {
    if (port_->isOpen())
        port_->close();
}

void SerialLink::sendByte(char byte) {
    port_->write(&byte, 1);
    // Flushed byte by byte, so the pauses in exchange() fall between bytes on the line.
    port_->flush();
}

std::optional<SerialAnswer> SerialLink::exchange(quint8 cmd, QByteArrayView payload) {
    quint16 crc = kCrcStart;
    // Builds the same CRC as serialFrame() while the bytes go out one by one.
    auto sendCounted = [&](char byte) {
        crc = crc16Modbus(crc, QByteArrayView(&byte, 1));
        sendByte(byte);
    };
    sendCounted('\xAA');
    sendCounted(static_cast<char>(cmd));
    sendCounted(static_cast<char>(payload.size()));
    for (const char b : payload) {
        // The pause follows only payload bytes; the head and the CRC are sent without pauses.
        sendCounted(b);
        link::pauseMs(kBytePauseMs);
    }
    // The CRC bytes go out uncounted, low byte first.
    sendByte(static_cast<char>(crc & 0xFF));
    sendByte(static_cast<char>(crc >> 8));

    std::optional<SerialAnswer> answer;
    // Each check reads up to kReadChunk bytes only while the buffer holds fewer than kReadChunk,
    // then tests for a whole frame; the wait ends when one is taken or the answer timeout passes.
    link::waitUntil(
        [&] {
            if (receiver_.wantsMore() && port_->isOpen())
                receiver_.append(port_->read(FrameReceiver::kReadChunk));
            answer = receiver_.take();
            return answer.has_value();
        },
        {.timeoutMs = kAnswerTimeoutMs});
    return answer;
}

bool SerialLink::command(quint8 cmd, QByteArrayView payload,
                         const std::function<bool(const SerialAnswer&)>& judge) {
    if (!port_->isOpen())
        return false;
    const std::optional<SerialAnswer> answer = exchange(cmd, payload);
    // The answer must echo the command sent and pass the judge; no answer, or one for another
    // command, fails.
    return answer && answer->command == cmd && judge(*answer);
}

bool SerialLink::clear() {
    return command(Clear, "ALL", [](const SerialAnswer& a) { return a.payload == "OK"; });
}

bool SerialLink::writeWord(quint16 address, quint16 word) {
    const char payload[] = {static_cast<char>(address & 0xFF), static_cast<char>(address >> 8),
                            static_cast<char>(word & 0xFF), static_cast<char>(word >> 8)};
    return command(WriteWord, QByteArrayView(payload, 4),
                   [](const SerialAnswer& a) { return a.payload.contains("OK"); });
}

bool SerialLink::readWord(quint16 address, quint16 expected) {
    // Address low byte, high byte, then 2; expected 0xABCD must come back as exactly CD AB.
    const char payload[] = {static_cast<char>(address & 0xFF), static_cast<char>(address >> 8), 2};
    const char want[] = {static_cast<char>(expected & 0xFF), static_cast<char>(expected >> 8)};
    return command(ReadWord, QByteArrayView(payload, 3),
                   [&](const SerialAnswer& a) { return a.payload == QByteArrayView(want, 2); });
}

bool SerialLink::scan(QString* product, QString* serial) {
    const QStringList system = systemPorts();
    for (int n = 1; n <= kLastPort; ++n) {
        // The previous port is closed and pending events handled before the next name is set.
        closePort();
        link::processPendingEvents();
        port_->setPortName(resolvePort(workspace_, n, system));
        // Numbers that resolve to no name, or whose port will not open, are passed over.
        if (port_->portName().isEmpty() || !open())
            continue;
        bool found = false;
        // Only the product answer decides the find; the serial is asked either way, and *serial
        // stays untouched without its answer.
        if (const auto answer = exchange(Product, {}); answer && answer->command == Product) {
            found = true;
            *product = link::fromAnsi(answer->payload);
        }
        if (const auto answer = exchange(Serial, {}); answer && answer->command == Serial)
            *serial = link::fromAnsi(answer->payload);
        // Closed even after a find; the name stays in the port object for openPort().
        closePort();
        if (found)
            return true;
    }
    return false;
}

} // namespace zorvane::gateway
