#pragma once

#include <QtGlobal>

namespace zorvane::gateway {

// The USB ids of our device (set in gateway/CMakeLists.txt, which also writes them into the udev
// rule). A HID device is ours when both match; nothing else is looked at.
inline constexpr quint16 kDeviceVendorId = ZORVANE_USB_VENDOR_ID;
inline constexpr quint16 kDeviceProductId = ZORVANE_USB_PRODUCT_ID;

} // namespace zorvane::gateway
