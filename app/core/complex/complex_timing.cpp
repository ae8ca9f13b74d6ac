/*
 * Computes running times of programs and complexes from the catalogue's step durations and from a
 * complex row's ';'-joined ids, pauses and divisor, and formats seconds as text. Each time is
 * worked out once by a read function in the anonymous namespace, which returns nothing and sets
 * *failure when a value is not a number. The public functions then either throw ComplexError with
 * that message through orThrow, or, in readableComplexSeconds, return the empty optional.
 * complexProblems reports the faults that do not stop the sum: an invalid divisor, and programs
 * the catalogue does not know.
 */
#include "app/core/complex/complex_timing.h"

#include "app/core/texts/text_catalogue.h"
#include "link/text_ids.h"

#include <QCoreApplication>
#include <limits>
#include <utility>

namespace zorvane {

namespace {

QString notIntegerMessage(QStringView text) {
    return QStringLiteral("'%1' is not a valid integer value").arg(text);
}

QString indexMessage(qsizetype index) {
    return QStringLiteral("List index out of bounds (%1)").arg(index);
}

// The workings of the times below: each answers nothing where a value is not a number, and
// says why in *failure when it is given one.

std::optional<qint32> readStepSeconds(const Steps& steps, qsizetype i, const QString& programId,
                                      QString* failure) {
    // Records the reason only when the caller asked for one; readableComplexSeconds passes null
    // and wants only the empty result.
    const auto fail = [failure](QString why) -> std::optional<qint32> {
        if (failure)
            *failure = std::move(why);
        return std::nullopt;
    };
    if (!steps.durationOk(i))
        return fail(QStringLiteral("Program %1: the duration of step %2 is not a valid integer "
                                   "value")
                        .arg(programId)
                        .arg(i + 1));
    const qint32 seconds = steps.duration(i);
    // Only short steps need the id, so only they can fail on it.
    if (seconds >= kStepFloorSeconds)
        return seconds;
    // A step under the floor counts kStepFloorSeconds when the id parses below
    // kFirstUserProgramId, and its own duration otherwise, so a 60 s step counts 180 in a
    // catalogue program and 60 in a user program. An id that is not a whole number fails here,
    // though longer steps never look at it.
    qint32 id = 0;
    if (!parseWholeNumber(programId, &id))
        return fail(notIntegerMessage(programId));
    return id < kFirstUserProgramId ? kStepFloorSeconds : seconds;
}

std::optional<qint64> readProgramSeconds(const Catalogue& cat, const QString& id,
                                         QString* failure) {
    // A program with no steps in the catalogue counts 0 rather than failing; complexProblems
    // reports it instead.
    const std::optional<Steps> steps = cat.steps.find(id);
    if (!steps)
        return 0;
    qint64 sum = 0;
    for (qsizetype i = 0; i < steps->size(); ++i) {
        // The first failing step ends the sum and leaves its reason in *failure.
        const std::optional<qint32> seconds = readStepSeconds(*steps, i, id, failure);
        if (!seconds)
            return std::nullopt;
        sum += *seconds;
    }
    return sum;
}

std::optional<qint64> readComplexSeconds(const Catalogue& cat, const ComplexRow& row,
                                         QString* failure) {
    const QStringList ids = row.idList();
    const QStringList pauses = row.pauseList();
    qint32 divisor = 1;
    // The return value is ignored: an invalid divisor leaves 1 in divisor, which means no
    // division.
    divisorValid(row.divisor, &divisor);
    qint64 sum = 0;
    for (qsizetype j = 0; j < ids.size(); ++j) {
        const std::optional<qint64> program = readProgramSeconds(cat, ids[j], failure);
        if (!program)
            return std::nullopt;
        // Each program is divided on its own, with integer truncation, before its pause is added:
        // with divisor 3, a 500 s program and pause "2" add 166 + 120 = 286 s.
        sum += *program / divisor;
        qint32 pause = 0;
        // Pauses are matched to programs by position after empty items are dropped, and a missing
        // pause reports the 0-based index j. A failing program is reported before its pause is
        // checked.
        if (j >= pauses.size() || !parseWholeNumber(pauses[j], &pause)) {
            if (failure)
                *failure = j >= pauses.size() ? indexMessage(j) : notIntegerMessage(pauses[j]);
            return std::nullopt;
        }
        sum += qint64(pause) * 60;
    }
    return sum;
}

// Called only right after a read function that was given &failure, so an empty value comes with
// its message already set.
template <typename T> T orThrow(const std::optional<T>& value, const QString& failure) {
    if (!value)
        throw ComplexError(failure.toStdString());
    return *value;
}

} // namespace

qint32 toInteger(QStringView text) {
    qint32 value = 0;
    if (!parseWholeNumber(text, &value))
        throw ComplexError(notIntegerMessage(text).toStdString());
    return value;
}

void throwIndexError(qsizetype index) {
    throw ComplexError(indexMessage(index).toStdString());
}

qint32 stepSeconds(const Steps& steps, qsizetype i, const QString& programId) {
    QString failure;
    return orThrow(readStepSeconds(steps, i, programId, &failure), failure);
}

qint64 programSeconds(const Catalogue& cat, const QString& id) {
    QString failure;
    return orThrow(readProgramSeconds(cat, id, &failure), failure);
}

qint64 rowSeconds(const Catalogue& cat, const QString& id, qint64 pause, qint32 divisor) {
    // A divisor of zero or below counts as 1: 600 s with divisor 2 and pause 5 gives 300 + 300 =
    // 600 s.
    return programSeconds(cat, id) / (divisor > 0 ? divisor : 1) + pause * 60;
}

QString durationText(const Catalogue& cat, qint64 d) {
    QString s;
    // Hours and minutes end with ". " and seconds with ".", using unit names from the catalogue's
    // texts. For example, 3725 gives 1 hour, 2 minutes and 5 seconds, while 3600 gives only the
    // hours part.
    if (d >= 3600) {
        s += QString::number(d / 3600) + QLatin1Char(' ') + uiText(cat, texts::Hours) +
             QStringLiteral(". ");
        d %= 3600;
    }
    // Minutes are written whenever nothing came before them, so 0 gives "0" minutes and never an
    // empty string.
    if (d >= 60 || s.isEmpty()) {
        s += QString::number(d / 60) + QLatin1Char(' ') + uiText(cat, texts::Minutes) +
             QStringLiteral(". ");
        d %= 60;
    }
    if (d > 0)
        s += QString::number(d) + QLatin1Char(' ') + uiText(cat, texts::Seconds) + QLatin1Char('.');
    return s;
}

QStringList ComplexRow::idList() const {
    // Empty items are dropped, so "10;;20;" gives two ids.
    return ids.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

QStringList ComplexRow::pauseList() const {
    return pauses.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

bool programKnown(const Catalogue& cat, const QString& id) {
    return cat.steps.contains(id) || cat.programNames.contains(id);
}

// Zero and negative numbers are rejected like non-numbers; value, when given, always receives a
// usable divisor.
bool divisorValid(QStringView divisor, qint32* value) {
    qint32 parsed = 0;
    const bool ok = parseWholeNumber(divisor, &parsed) && parsed > 0;
    if (value)
        *value = ok ? parsed : 1;
    return ok;
}

qint64 complexSeconds(const Catalogue& cat, const ComplexRow& row) {
    QString failure;
    return orThrow(readComplexSeconds(cat, row, &failure), failure);
}

std::optional<qint64> readableComplexSeconds(const Catalogue& cat, const ComplexRow& row) {
    return readComplexSeconds(cat, row, nullptr);
}

QStringList complexProblems(const Catalogue& cat, const ComplexRow& row, int position) {
    QStringList problems;
    // The two checks are independent, and each unknown id adds its own message, so one row can
    // yield several messages; position is only quoted in the text.
    if (!divisorValid(row.divisor))
        problems << QCoreApplication::translate("ComplexTiming",
                                                "Complex \"%1\": the time divisor \"%2\" is not "
                                                "a positive whole number; it counts as 1 and "
                                                "the complex will not be written to the "
                                                "device.")
                        .arg(row.name, row.divisor);
    for (const QString& id : row.idList())
        if (!programKnown(cat, id))
            problems << QCoreApplication::translate("ComplexTiming",
                                                    "Complex \"%1\", row %2: program %3 is not "
                                                    "in the catalogue; it counts 0 seconds and "
                                                    "will not be written to the device.")
                            .arg(row.name, QString::number(position), id);
    return problems;
}

} // namespace zorvane
