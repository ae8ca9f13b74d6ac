#pragma once

#include <QByteArrayView>
#include <QHostAddress>

#include <optional>
#include <vector>

namespace zorvane::gateway {

// One row of the kernel's table of UDP sockets (/proc/net/udp or /proc/net/udp6).
struct UdpSocketRow {
    QHostAddress address; // the local address; AnyIPv4 / AnyIPv6 for a socket bound to all
    quint16 port = 0;
    uint uid = 0;
};

// The rows of one table, as its text reads; malformed rows are passed over.
std::vector<UdpSocketRow> parseUdpTable(QByteArrayView text, bool ipv6);

// The user that owns the UDP socket that sends from this address and port, from the kernel's
// tables; nothing when no socket matches, or when sockets of several users do.
std::optional<uint> udpSocketOwner(const QHostAddress& address, quint16 port);

} // namespace zorvane::gateway
