#pragma once

#include <QtGlobal>

namespace zorvane::gateway {

// The USB ids of our device. A HID device is ours when both match; nothing else is looked at.
inline constexpr quint16 kDeviceVendorId = 0x1D50;
inline constexpr quint16 kDeviceProductId = 0x6172;

} // namespace zorvane::gateway
