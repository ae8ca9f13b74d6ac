#pragma once

#include <QByteArrayView>

#include <optional>

namespace zorvane::gateway {

// The output report length a HID report descriptor declares, as the system's HID capabilities
// state it: the longest output report in bytes plus one byte for the report id. Empty when the
// descriptor declares no output report or cannot be read.
std::optional<int> outputReportLength(QByteArrayView descriptor);

} // namespace zorvane::gateway
