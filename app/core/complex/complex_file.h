#pragma once

#include "app/core/complex/complex_list.h"
#include "app/core/work_progress.h"

#include <QByteArray>
#include <QDateTime>

#include <optional>
#include <vector>

namespace zorvane {

// The name offered when saving: "Complexes dd.mm.yyyy  hh.nn.csv" in the current language.
QString suggestedFileName(const Catalogue& cat, const QDateTime& now);

// A complex whose fields would not read back (the format has no escapes: a double quote or an
// empty field ends a row early, ";" turns into ",", a line break ends the line) is refused
// before the file is touched. The message names the complex; empty when it can be saved.
QString unsavableReason(const ComplexRow& row);

// The whole file: UTF-8 byte-order mark, then one line per complex, each repeating all rows
// before it, every line ended by CR LF. Throws ComplexError for a row with fewer pauses than
// programs.
QByteArray complexFileContent(const ComplexList& list);

// The texts of the complexes, one each: the lines, ended by CR LF, CR or LF, taken one by one
// up to the first that holds a pair of adjacent double quotes; the rest come from the last line,
// cut at those pairs. Only those lines are decoded. The text is UTF-8, UTF-16 little or big
// endian by its byte-order mark; without one UTF-8 when the lines read are valid UTF-8,
// otherwise Windows-1251. With `maxRows`, at most one text more than that is taken: enough to
// tell a file with too many complexes, however long it is, without reading it all.
QStringList complexFileRows(QByteArrayView bytes, qsizetype maxRows = -1,
                            WorkProgress* progress = nullptr);
// Comma-separated fields; outside double quotes blanks separate too. A quoted field keeps its
// commas and blanks and loses its quotes ("" inside stands for one quote).
QStringList delimitedFields(QStringView text);

// A file that is not a list of complexes; the message says why, in the user's words.
class NotAComplexList : public ComplexError {
public:
    using ComplexError::ComplexError;
};

// The complexes of a complex file, one per text until a blank one, their times left empty (the
// catalogue is not read here, so this may run beside the window). The whole file is checked
// before anything is handed back: a file that is empty, holds control characters as no text
// does, a complex without its five fields (name, count, time, divisor, programs), a program
// without its pause or with a pause that is no whole number, or more than ComplexList::kMaxRows
// complexes, throws NotAComplexList. Nothing comes back when `progress` was cancelled.
std::optional<std::vector<ComplexRow>> complexesInFile(QByteArrayView bytes,
                                                       WorkProgress* progress = nullptr);
// The same for a file on disk, mapped rather than copied into memory; a file that cannot be
// read throws ComplexError with the system's reason.
std::optional<std::vector<ComplexRow>> readComplexFile(const QString& path,
                                                       WorkProgress* progress = nullptr);
// Each complex's time worked out with the catalogue as it is now; returns their total. A
// complex whose time cannot be worked out (a step of the catalogue without a whole duration)
// shows none and counts nothing.
qint64 timeComplexes(const Catalogue& cat, std::vector<ComplexRow>& rows);

} // namespace zorvane
