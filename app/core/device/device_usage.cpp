/*
 * Measures how full a load would leave the device, counting each complex text's encoded record
 * size and the number of records against the link's fixed capacities.
 */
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

// Whichever limit is nearer decides: half the memory with a quarter of the records gives 0.5.
double DeviceUsage::share() const {
    return std::max(double(bytes) / double(capacityBytes()),
                    double(complexes) / double(capacityComplexes()));
}

void DeviceUsage::add(const QString& complexText) {
    // As the exchange file carries it to the gateway.
    bytes += link::encodeRecord(link::withFileFieldEnds(complexText).toUtf8()).size();
    ++complexes;
}

DeviceUsage deviceUsage(const QStringList& complexTexts) {
    DeviceUsage usage;
    for (const QString& text : complexTexts)
        usage.add(text);
    return usage;
}

} // namespace zorvane
