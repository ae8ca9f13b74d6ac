#pragma once

#include "app/core/catalogue/catalogue.h"
#include "app/core/complex/complex_list.h"

#include <QString>

namespace zorvane {

// Characters with a fixed role in the device texts.
inline constexpr QChar kBlockMark = QChar(0x0011);
inline constexpr QChar kFieldEnd = QChar(0x0000);
inline constexpr QChar kReadFieldEnd = QChar(0x0012);

// Builds the two texts a device is loaded with from one complex of the list: the complex text
// (name, count, divisor and per program a label, id;pause and the steps) and the short
// frequency text (name and steps only). Reads the catalogue as it is at the call. A number that
// is not a whole number, a divisor of 0, a program the catalogue lacks or a missing pause throws
// ComplexError.
class DeviceTexts {
public:
    explicit DeviceTexts(const Catalogue& cat) : cat_(cat) {}

    QString complexText(const QString& complexName, const ComplexList& grid, int row) const;
    QString stepsText(const QString& complexName, const ComplexList& grid, int row) const;

private:
    struct Program {
        QString id;
        QString pause;
    };
    std::vector<Program> programs(const ComplexRow& row) const;
    void appendSteps(QString& out, const QString& id, const QString& pause, qint32 divisor) const;
    QString label(const QString& id) const;

    const Catalogue& cat_;
};

// Field `pos` (from 1) of a text read back from the device, its fields closed by U+0012; empty
// when there is no such field.
QString deviceField(const QString& str, int pos);

// A complex text as read back from the device (DeviceReadDialog: the exchange file taken one
// character per byte) as a row of the list, its running time left empty: labels and steps are
// not read. Throws ComplexError when a program's field lacks its pause.
ComplexRow complexFromDevice(const QString& line);
// The complex's name alone, as complexFromDevice reads it.
QString deviceComplexName(const QString& line);

} // namespace zorvane
