#pragma once

#include "gateway/transfer/serial_frame.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QSerialPort;

namespace zorvane::gateway {

// The device on a serial port, for loading only: 9600 8N1, no flow control, one frame out and
// one frame back per command. A port is opened once per operation (the scan of that port, or a
// whole load) with DTR and RTS low and without hang-up on close, so the control lines stay
// still while the device works.
class SerialLink {
public:
    static constexpr int kLastPort = 100;
    static constexpr int kBytePauseMs = 10;

    enum Command : quint8 {
        Product = 0,
        Serial = 1,
        Clear = 11,
        ReadWord = 12,
        WriteWord = 13,
    };

    explicit SerialLink(QString workspace);
    ~SerialLink();

    // A new port object without a name, as every load starts with. The receive buffer stays.
    void reset();

    // Tries COM1 to COM100 in order and keeps the name of the first port whose device answers.
    bool scan(QString* product, QString* serial);

    // Opens the port the scan found for a load; commands need it open. closePort() ends it.
    bool openPort();
    void closePort();

    bool clear();
    bool writeWord(quint16 address, quint16 word);
    bool readWord(quint16 address, quint16 expected);

    QString portName() const;

    // "COMn" is the entry ports/COMn of the workspace when there is one (a link to a tty),
    // otherwise the n-th serial port the system lists, ordered by device path. Empty when
    // neither exists, or when the entry was made by another user.
    static QString resolvePort(const QString& workspace, int n, const QStringList& systemPorts);
    static QStringList systemPorts();

private:
    bool open();
    bool command(quint8 cmd, QByteArrayView payload,
                 const std::function<bool(const SerialAnswer&)>& judge);
    std::optional<SerialAnswer> exchange(quint8 cmd, QByteArrayView payload);
    void sendByte(char byte);

    QString workspace_;
    std::unique_ptr<QSerialPort> port_;
    FrameReceiver receiver_;
};

} // namespace zorvane::gateway
