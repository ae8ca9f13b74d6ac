#pragma once

#include "app/core/catalogue/catalogue.h"

#include <QStringList>

#include <optional>
#include <stdexcept>

namespace zorvane {

// A value that had to be a whole number and is not, or a list item that is not there: the
// operation in progress stops with this message, as with any conversion error.
class ComplexError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A whole decimal number in 32 bits with an optional sign (parseWholeNumber), throwing
// ComplexError when the text is no such number.
qint32 toInteger(QStringView text);
[[noreturn]] void throwIndexError(qsizetype index);

// Catalogue programs run each step at least this long.
inline constexpr qint32 kStepFloorSeconds = 180;

// Running time of step i of a program: its duration, at least kStepFloorSeconds for a catalogue
// program (an id below 10000). Throws ComplexError for a duration that is not a whole number.
qint32 stepSeconds(const Steps& steps, qsizetype i, const QString& programId);

// Running time of a program in seconds. A catalogue program's steps count at least 180 s; a
// program the catalogue does not know counts 0.
qint64 programSeconds(const Catalogue& cat, const QString& id);
// One composition row: the program's time divided by the divisor, plus the pause in minutes.
qint64 rowSeconds(const Catalogue& cat, const QString& id, qint64 pause, qint32 divisor);
// Seconds as hours, minutes and seconds with the current language's units.
QString durationText(const Catalogue& cat, qint64 d);

// One complex of the list: its columns 1 to 6 (the position number is its place in the list).
struct ComplexRow {
    QString name;
    QString count;
    QString time;
    QString divisor;
    QString ids;    // program ids joined by ";"
    QString pauses; // pauses in minutes joined by ";"

    QStringList idList() const;
    QStringList pauseList() const;
    bool operator==(const ComplexRow&) const = default;
};

bool programKnown(const Catalogue& cat, const QString& id);
// True for a positive whole number; *value gets the divisor to apply, 1 when it is not valid.
bool divisorValid(QStringView divisor, qint32* value = nullptr);

// Time of a complex: each program's time divided by the divisor, plus every pause. A divisor
// that is not a positive whole number counts as 1. Throws ComplexError for a pause or a step's
// duration that is not a whole number, or a program without its pause.
qint64 complexSeconds(const Catalogue& cat, const ComplexRow& row);
// The same, or nothing where complexSeconds would throw.
std::optional<qint64> readableComplexSeconds(const Catalogue& cat, const ComplexRow& row);

// What keeps a complex from going to the device, one message per fault naming the complex and
// its position in the list; empty when there is none.
QStringList complexProblems(const Catalogue& cat, const ComplexRow& row, int position);

} // namespace zorvane
