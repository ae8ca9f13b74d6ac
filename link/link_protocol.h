#pragma once

#include <QByteArray>
#include <QHostAddress>

namespace zorvane::link {

// Operation names: the whole request datagram, compared byte for byte.
inline constexpr char kFileToDevice[] = "FileToDevice";
inline constexpr char kDeviceToFile[] = "DeviceToFile";

// Reply codes. Every code but kReplyDone is also a text identifier of the catalogue.
inline constexpr char kReplyDone[] = "1";
inline constexpr char kReplyNoDevice[] = "8902";
inline constexpr char kReplyWriteFailed[] = "8906";
inline constexpr char kReplyVerifyFailed[] = "8922";
inline constexpr char kReplyReadFailed[] = "9038";
inline constexpr char kReplyFileWriteFailed[] = "35885";
inline constexpr char kReplyFileReadFailed[] = "35886";
inline constexpr char kReplyLinkFailed[] = "35887";
// A device of ours is there, but this user may not open it (no device rule).
inline constexpr char kReplyNotPermitted[] = "40016";

inline const QHostAddress kLinkAddress{QHostAddress::LocalHost};
inline constexpr quint16 kDefaultLinkPort = 7;

// The link port: 7, or the value of ZORVANE_LINK_PORT when it names a valid port.
quint16 linkPort();

} // namespace zorvane::link
