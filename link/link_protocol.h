#pragma once

#include "link/text_ids.h"

#include <QByteArray>
#include <QHostAddress>

namespace zorvane::link {

// Operation names: the whole request datagram, compared byte for byte.
inline constexpr char kFileToDevice[] = "FileToDevice";
inline constexpr char kDeviceToFile[] = "DeviceToFile";

// Reply codes. Every code but kReplyDone and the words below is also a text identifier of the
// catalogue.
inline constexpr char kReplyDone[] = "1";
inline constexpr const auto& kReplyNoDevice = texts::NoDevice;
inline constexpr const auto& kReplyWriteFailed = texts::WriteFailed;
inline constexpr const auto& kReplyVerifyFailed = texts::VerifyFailed;
inline constexpr const auto& kReplyReadFailed = texts::ReadFailed;
inline constexpr const auto& kReplyFileWriteFailed = texts::ExchangeWriteFailed;
inline constexpr const auto& kReplyFileReadFailed = texts::ExchangeReadFailed;
inline constexpr const auto& kReplyLinkFailed = texts::NoGatewayConnection;
// A device of ours is there, but this user may not open it (no device rule). A word of the local
// channel, which the window words itself; the UDP link answers it with kReplyNoDevice.
inline constexpr char kReplyNotPermitted[] = "NotPermitted";
// The device answers too slowly for the operation to end within its bound; it was stopped. A
// word, as the local channel's own replies below, which the window words itself.
inline constexpr char kReplyTooSlow[] = "TooSlow";
// The window asked the gateway to stop its operation (only over the local channel).
inline constexpr const auto& kReplyCanceled = texts::CanceledByUser;

// Replies of the local channel alone, which the window words itself: the device was read and
// holds no complex; the device's memory does not read as records. Words, not numbers, so that
// they never meet one of the catalogue's identifiers. The UDP link answers both with
// kReplyNoDevice, as it always has.
inline constexpr char kReplyDeviceEmpty[] = "DeviceEmpty";
inline constexpr char kReplyMemoryUnreadable[] = "MemoryUnreadable";

// A gateway started by a window watches this descriptor, the read end of a pipe whose write end
// only the window holds: once it reads as closed, the window's process is gone.
inline constexpr char kWindowLifelineOption[] = "--window-lifeline";
inline constexpr int kWindowLifelineDescriptor = 3;

inline const QHostAddress kLinkAddress{QHostAddress::LocalHost};
inline constexpr quint16 kDefaultLinkPort = 7;

// The link port: 7, or the value of ZORVANE_LINK_PORT when it names a valid port.
quint16 linkPort();

} // namespace zorvane::link
