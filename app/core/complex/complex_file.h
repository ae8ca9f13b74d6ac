#pragma once

#include "app/core/complex/complex_list.h"

#include <QByteArray>
#include <QDateTime>

namespace zorvane {

// The name offered when saving: "Complexes dd.mm.yyyy  hh.nn.csv" in the current language.
QString suggestedFileName(const Catalogue& cat, const QDateTime& now);

// A complex whose fields would not read back (the format has no escapes: a double quote or an
// empty field ends a row early, ";" turns into ",", a line break ends the line) is refused
// before the file is touched. The message names the complex; empty when it can be saved.
QString unsavableReason(const Catalogue& cat, const ComplexRow& row);

// The whole file: UTF-8 byte-order mark, then one line per complex, each repeating all rows
// before it, every line ended by CR LF. Throws ComplexError for a row with fewer pauses than
// programs.
QByteArray complexFileContent(const ComplexList& list);

// The texts of the complexes, one each: the lines, ended by CR LF, CR or LF, taken one by one
// up to the first that holds a pair of adjacent double quotes; the rest come from the last line,
// cut at those pairs. Only those lines are decoded. The text is UTF-8, UTF-16 little or big
// endian by its byte-order mark; without one UTF-8 when the lines read are valid UTF-8,
// otherwise Windows-1251.
QStringList complexFileRows(const QByteArray& bytes);
// Comma-separated fields; outside double quotes blanks separate too. A quoted field keeps its
// commas and blanks and loses its quotes ("" inside stands for one quote).
QStringList delimitedFields(QStringView text);
// Second pass: appends one complex per text until a blank one, with its time recomputed, and
// returns their total. Throws ComplexError for a row without its four fields or a program
// without its pause, or a number that is not one; the rows read so far stay.
qint64 readComplexRows(const Catalogue& cat, const QStringList& rowTexts, ComplexList& list);

} // namespace zorvane
