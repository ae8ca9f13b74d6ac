#include "app/core/complex/complex_timing.h"

#include "app/core/texts/text_catalogue.h"
#include "link/text_ids.h"

#include <limits>

namespace zorvane {

qint32 toInteger(QStringView text) {
    qint32 value = 0;
    if (!parseWholeNumber(text, &value))
        throw ComplexError(
            QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
    return value;
}

void throwIndexError(qsizetype index) {
    throw ComplexError(QStringLiteral("List index out of bounds (%1)").arg(index).toStdString());
}

qint32 stepSeconds(const Steps& steps, qsizetype i, const QString& programId) {
    if (!steps.durationOk(i))
        throw ComplexError(QStringLiteral("Program %1: the duration of step %2 is not a "
                                          "valid integer value")
                               .arg(programId)
                               .arg(i + 1)
                               .toStdString());
    const qint32 seconds = steps.duration(i);
    // Only short steps need the id, so only they can fail on it.
    if (seconds < kStepFloorSeconds && toInteger(programId) < kFirstUserProgramId)
        return kStepFloorSeconds;
    return seconds;
}

qint64 programSeconds(const Catalogue& cat, const QString& id) {
    const std::optional<Steps> steps = cat.steps.find(id);
    if (!steps)
        return 0;
    qint64 sum = 0;
    for (qsizetype i = 0; i < steps->size(); ++i)
        sum += stepSeconds(*steps, i, id);
    return sum;
}

qint64 rowSeconds(const Catalogue& cat, const QString& id, qint64 pause, qint32 divisor) {
    return programSeconds(cat, id) / (divisor > 0 ? divisor : 1) + pause * 60;
}

QString durationText(const Catalogue& cat, qint64 d) {
    QString s;
    if (d >= 3600) {
        s += QString::number(d / 3600) + QLatin1Char(' ') + uiText(cat, texts::Hours) +
             QStringLiteral(". ");
        d %= 3600;
    }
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
    return ids.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

QStringList ComplexRow::pauseList() const {
    return pauses.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

bool programKnown(const Catalogue& cat, const QString& id) {
    return cat.steps.contains(id) || cat.programNames.contains(id);
}

bool divisorValid(QStringView divisor, qint32* value) {
    qint32 parsed = 0;
    const bool ok = parseWholeNumber(divisor, &parsed) && parsed > 0;
    if (value)
        *value = ok ? parsed : 1;
    return ok;
}

qint64 complexSeconds(const Catalogue& cat, const ComplexRow& row) {
    const QStringList ids = row.idList();
    const QStringList pauses = row.pauseList();
    qint32 divisor = 1;
    divisorValid(row.divisor, &divisor);
    qint64 sum = 0;
    for (qsizetype j = 0; j < ids.size(); ++j) {
        sum += programSeconds(cat, ids[j]) / divisor;
        if (j >= pauses.size())
            throwIndexError(j);
        sum += qint64(toInteger(pauses[j])) * 60;
    }
    return sum;
}

QStringList complexProblems(const Catalogue& cat, const ComplexRow& row, int position) {
    QStringList problems;
    if (!divisorValid(row.divisor))
        problems << catalogueText(cat, texts::DivisorNotWhole,
                                  QStringLiteral("Complex \"%1\": the time divisor \"%2\" is not "
                                                 "a positive whole number; it counts as 1 and "
                                                 "the complex will not be written to the "
                                                 "device."))
                        .arg(row.name, row.divisor);
    for (const QString& id : row.idList())
        if (!programKnown(cat, id))
            problems << catalogueText(cat, texts::UnknownProgramInRow,
                                      QStringLiteral("Complex \"%1\", row %2: program %3 is not "
                                                     "in the catalogue; it counts 0 seconds and "
                                                     "will not be written to the device."))
                            .arg(row.name, QString::number(position), id);
    return problems;
}

} // namespace zorvane
