/*
 * Builds outgoing serial frames and recognizes incoming ones. serialFrame() puts AA, the command
 * and the payload length before the payload and the CRC-16/MODBUS of all of these after it;
 * FrameReceiver collects bytes as they are read, and take() looks for one whole frame with a valid
 * CRC at the front of the buffer.
 */
#include "gateway/transfer/serial_frame.h"

namespace zorvane::gateway {

quint16 crc16Modbus(quint16 crc, QByteArrayView bytes) {
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<quint16>((crc >> 1) ^ 0xA001)
                            : static_cast<quint16>(crc >> 1);
    }
    return crc;
}

QByteArray serialFrame(quint8 command, QByteArrayView payload) {
    QByteArray frame;
    frame.reserve(payload.size() + 5);
    frame.append('\xAA');
    frame.append(static_cast<char>(command));
    frame.append(static_cast<char>(payload.size()));
    frame.append(payload.data(), payload.size());
    const quint16 crc = crc16Modbus(kCrcStart, frame);
    frame.append(static_cast<char>(crc & 0xFF));
    frame.append(static_cast<char>(crc >> 8));
    return frame;
}

void FrameReceiver::append(QByteArrayView bytes) {
    // Callers read at most kReadChunk bytes into a buffer holding fewer than kReadChunk, so this
    // never grows past kCapacity; the cut guards the promise all the same.
    buffer_.append(bytes.first(std::min<qsizetype>(bytes.size(), kCapacity - buffer_.size())));
}

std::optional<SerialAnswer> FrameReceiver::take() {
    if (buffer_.size() < 6)
        return std::nullopt;
    const auto command = static_cast<unsigned char>(buffer_[1]);
    const auto length = static_cast<unsigned char>(buffer_[2]);
    // A head that cannot start a frame (a command over 32 or a length over 30) empties the buffer
    // rather than waiting for more.
    if (static_cast<unsigned char>(buffer_[0]) != 0xAA || command > 32 || length > 30) {
        buffer_.clear();
        return std::nullopt;
    }
    // A frame with n payload bytes has n + 5 bytes in all: length 2 needs 7.
    if (buffer_.size() < length + 5)
        return std::nullopt;
    // The CRC over a frame including its own CRC bytes, low byte first, is zero when the frame is
    // intact.
    if (crc16Modbus(kCrcStart, QByteArrayView(buffer_).first(length + 5)) != 0) {
        buffer_.clear();
        return std::nullopt;
    }
    SerialAnswer answer{command, buffer_.mid(3, length)};
    buffer_.clear();
    return answer;
}

} // namespace zorvane::gateway
