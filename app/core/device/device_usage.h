#pragma once

#include <QStringList>

namespace zorvane {

// How much of the device a load would fill: the records of its complex texts, encoded as the
// gateway encodes them for a USB device, against the device's memory and record count.
struct DeviceUsage {
    qsizetype bytes = 0;
    qsizetype complexes = 0;
    // False when counting stopped once the list was known not to fit: the list needs at least
    // this much.
    bool counted = true;

    static qsizetype capacityBytes();
    static qsizetype capacityComplexes();
    bool fits() const { return bytes <= capacityBytes() && complexes <= capacityComplexes(); }
    // The larger of the two shares, 1.0 when full.
    double share() const;
    // One more complex, by its complex text.
    void add(const QString& complexText);
};

// `complexTexts`: one complex text per complex, as DeviceTexts builds it.
DeviceUsage deviceUsage(const QStringList& complexTexts);

} // namespace zorvane
