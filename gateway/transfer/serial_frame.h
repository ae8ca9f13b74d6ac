#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <optional>

namespace zorvane::gateway {

// Frames on the serial link, both directions: AA, command, payload length n, n payload bytes,
// CRC-16/MODBUS over all of these, low byte first.
inline constexpr quint16 kCrcStart = 0xFFFF;
quint16 crc16Modbus(quint16 crc, QByteArrayView bytes);

QByteArray serialFrame(quint8 command, QByteArrayView payload);

struct SerialAnswer {
    quint8 command = 0;
    QByteArray payload;
};

// The gateway's receive buffer. Bytes are read in chunks of at most kReadChunk while it holds
// fewer than kReadChunk; each test either finds a whole frame at the front or keeps waiting,
// throwing away what can no longer become one.
class FrameReceiver {
public:
    static constexpr int kReadChunk = 100;
    static constexpr int kCapacity = 251;

    bool wantsMore() const { return buffer_.size() < kReadChunk; }
    void append(QByteArrayView bytes);

    // One test of the buffer. A frame found takes the whole buffer with it: bytes after it
    // are dropped.
    std::optional<SerialAnswer> take();

    qsizetype size() const { return buffer_.size(); }

private:
    QByteArray buffer_;
};

} // namespace zorvane::gateway
