#include "app/core/device/device_usage.h"

#include "link/device_records.h"
#include "link/exchange_file.h"

#include <algorithm>

namespace zorvane {

qsizetype DeviceUsage::capacityBytes() {
    return link::kDeviceMemorySize;
}

qsizetype DeviceUsage::capacityComplexes() {
    return link::kDeviceMaxRecords;
}

double DeviceUsage::share() const {
    return std::max(double(bytes) / double(capacityBytes()),
                    double(complexes) / double(capacityComplexes()));
}

DeviceUsage deviceUsage(const QStringList& complexTexts) {
    DeviceUsage usage;
    for (const QString& text : complexTexts) {
        // As the exchange file carries it to the gateway.
        usage.bytes += link::encodeRecord(link::withFileFieldEnds(text).toUtf8()).size();
        ++usage.complexes;
    }
    return usage;
}

} // namespace zorvane
