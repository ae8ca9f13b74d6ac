#include "gateway/service/socket_owner.h"

#include <QFile>
#include <QList>
#include <QtEndian>

#include <cstring>

namespace zorvane::gateway {

namespace {

// The kernel prints each 32-bit word of an address as a number in the machine's byte order:
// the word's bytes in memory are the address's bytes in network order.
std::optional<QHostAddress> addressFromHex(QByteArrayView hex, bool ipv6) {
    bool ok = true;
    if (!ipv6) {
        if (hex.size() != 8)
            return std::nullopt;
        const quint32 raw = hex.toByteArray().toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        return QHostAddress(qFromBigEndian(raw));
    }
    if (hex.size() != 32)
        return std::nullopt;
    Q_IPV6ADDR bytes{};
    for (int w = 0; w < 4; ++w) {
        const quint32 raw = hex.sliced(w * 8, 8).toByteArray().toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        std::memcpy(&bytes[w * 4], &raw, 4);
    }
    return QHostAddress(bytes);
}

bool sameSender(const QHostAddress& socket, const QHostAddress& sender) {
    if (socket == QHostAddress::AnyIPv4 || socket == QHostAddress::AnyIPv6)
        return true;
    // Compares an IPv4 sender with a v4-mapped IPv6 socket address too.
    return socket.isEqual(sender, QHostAddress::TolerantConversion);
}

} // namespace

std::vector<UdpSocketRow> parseUdpTable(QByteArrayView text, bool ipv6) {
    std::vector<UdpSocketRow> rows;
    const QList<QByteArray> lines = text.toByteArray().split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) { // the first line names the columns
        const QList<QByteArray> fields = lines[i].simplified().split(' ');
        if (fields.size() < 8)
            continue;
        const QList<QByteArray> local = fields[1].split(':');
        if (local.size() != 2)
            continue;
        bool portOk = false;
        bool uidOk = false;
        const uint port = local[1].toUInt(&portOk, 16);
        const uint uid = fields[7].toUInt(&uidOk);
        const std::optional<QHostAddress> address = addressFromHex(local[0], ipv6);
        if (!portOk || !uidOk || port > 0xFFFF || !address)
            continue;
        rows.push_back({*address, quint16(port), uid});
    }
    return rows;
}

std::optional<uint> udpSocketOwner(const QHostAddress& address, quint16 port) {
    std::optional<uint> owner;
    for (const auto& [file, ipv6] : {std::pair{"/proc/net/udp", false}, {"/proc/net/udp6", true}}) {
        QFile table{QString::fromLatin1(file)};
        if (!table.open(QIODevice::ReadOnly))
            continue;
        for (const UdpSocketRow& row : parseUdpTable(table.readAll(), ipv6)) {
            if (row.port != port || !sameSender(row.address, address))
                continue;
            if (owner && *owner != row.uid)
                return std::nullopt; // shared by several users: nobody's for sure
            owner = row.uid;
        }
    }
    return owner;
}

} // namespace zorvane::gateway
