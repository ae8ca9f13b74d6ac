#pragma once

// Messages between the gateway's emulator backend and the device emulator, over a local
// socket. Each message: its size (u32, little endian, the type byte included), a type byte,
// and a body. Numbers in bodies are little endian.

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QString>
#include <QtEndian>

#include <optional>

namespace zorvane::gateway::wire {

enum class Type : char {
    // emulator to gateway
    Arrival = 'A', // u32 id, u16 vendor id, u16 product id, u16 output report length,
                   // product string, serial string (QDataStream QString)
    Removal = 'R', // u32 id
    Input = 'I',   // u32 id, the input report (report id first)
    Busy = 'B',    // u32 id: the device is in use by another client
    Ready = 'S',   // the devices plugged in at connect time have all been announced
    // gateway to emulator
    Open = 'O',   // u32 id: check the device out
    Close = 'C',  // u32 id
    Output = 'W', // u32 id, the output report (report id first)
};

inline constexpr quint32 kMaxMessage = 1 << 16;

struct Message {
    Type type{};
    quint32 id = 0;
    QByteArray body; // after the id
};

inline QByteArray encode(Type type, quint32 id, const QByteArray& body = {}) {
    QByteArray out(4 + 1 + 4, '\0');
    qToLittleEndian<quint32>(static_cast<quint32>(1 + 4 + body.size()), out.data());
    out[4] = static_cast<char>(type);
    qToLittleEndian<quint32>(id, out.data() + 5);
    return out + body;
}

inline QByteArray encodeReady() {
    QByteArray out(5, '\0');
    qToLittleEndian<quint32>(1, out.data());
    out[4] = static_cast<char>(Type::Ready);
    return out;
}

// Takes the first whole message off `buffer`. Sets `broken` on a message that cannot be one,
// after which the stream cannot be trusted.
inline std::optional<Message> take(QByteArray& buffer, bool& broken) {
    if (buffer.size() < 4)
        return std::nullopt;
    const quint32 size = qFromLittleEndian<quint32>(buffer.constData());
    if (size == 0 || size > kMaxMessage) {
        broken = true;
        return std::nullopt;
    }
    if (static_cast<quint32>(buffer.size()) < 4 + size)
        return std::nullopt;
    Message m;
    m.type = static_cast<Type>(buffer[4]);
    if (size >= 5) {
        m.id = qFromLittleEndian<quint32>(buffer.constData() + 5);
        m.body = buffer.mid(9, size - 5);
    }
    buffer.remove(0, 4 + size);
    return m;
}

struct ArrivalBody {
    quint16 vendorId = 0;
    quint16 productId = 0;
    quint16 outputReportLength = 0;
    QString product;
    QString serial;
};

inline QByteArray encodeArrival(const ArrivalBody& a) {
    QByteArray body;
    QDataStream s(&body, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s << a.vendorId << a.productId << a.outputReportLength << a.product << a.serial;
    return body;
}

inline std::optional<ArrivalBody> decodeArrival(const QByteArray& body) {
    ArrivalBody a;
    QDataStream s(body);
    s.setByteOrder(QDataStream::LittleEndian);
    s >> a.vendorId >> a.productId >> a.outputReportLength >> a.product >> a.serial;
    if (s.status() != QDataStream::Ok)
        return std::nullopt;
    return a;
}

} // namespace zorvane::gateway::wire
