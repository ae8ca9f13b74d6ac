/*
 * Turns one row of the complex list into the texts a device is loaded with, and turns a complex
 * text read back from the device into a row again. DeviceTexts::complexText and stepsText share
 * the same pieces: divisorOf checks the divisor, programs pairs each id with its pause, and
 * appendSteps writes the catalogue's steps shortened by the divisor. The free functions read the
 * other way, splitting a read-back text at its field closers.
 */
#include "app/core/device/device_texts.h"

#include "app/core/texts/text_catalogue.h"
#include "link/code_page.h"

namespace zorvane {

namespace {

// The device has no shorter step than this for a catalogue program.
constexpr qint32 kStepFloor = kStepFloorSeconds;

// Zero is refused here because appendSteps divides every step's seconds by this value.
qint32 divisorOf(const ComplexRow& row) {
    const qint32 divisor = toInteger(row.divisor);
    if (divisor == 0)
        throw ComplexError(
            QStringLiteral("Complex \"%1\": the time divisor is 0.").arg(row.name).toStdString());
    return divisor;
}
} // namespace

// Pairs ids and pauses by place; a pause list shorter than the id list throws, and pauses beyond
// the last id are ignored.
std::vector<DeviceTexts::Program> DeviceTexts::programs(const ComplexRow& row) const {
    const QStringList ids = row.idList();
    const QStringList pauses = row.pauseList();
    std::vector<Program> out;
    out.reserve(size_t(ids.size()));
    for (qsizetype j = 0; j < ids.size(); ++j) {
        if (j >= pauses.size())
            throwIndexError(j);
        out.push_back({ids[j], pauses[j]});
    }
    return out;
}

// For steps of 600, 600 and 300 seconds and a divisor of 2, this writes "a/300;b;c/150;", with a,
// b and c standing for the step values; a pause of "5" then adds "0/300;".
void DeviceTexts::appendSteps(QString& out, const QString& id, const QString& pause,
                              qint32 divisor) const {
    const std::optional<Steps> steps = cat_.steps.find(id);
    if (!steps)
        throw ComplexError(QStringLiteral("Program %1 has no frequency steps in the catalogue.")
                               .arg(id)
                               .toStdString());
    qint32 lastSeconds = 0;
    for (qsizetype i = 0; i < steps->size(); ++i) {
        out += steps->value(i);
        // A step shorter than the divisor rounds to 0 seconds, so the floor is tried next, first
        // divided and then whole.
        qint32 seconds = stepSeconds(*steps, i, id) / divisor;
        if (seconds == 0)
            seconds = kStepFloor / divisor;
        // Divisors above 180: the device still needs a duration it can run.
        if (seconds == 0)
            seconds = kStepFloor;
        // A duration is written only where it changes.
        if (lastSeconds != seconds) {
            out += QLatin1Char('/') + QString::number(seconds);
            lastSeconds = seconds;
        }
        out += QLatin1Char(';');
    }
    // Pauses are real minutes; the divisor only shortens the programs.
    if (pause != QLatin1String("0"))
        out +=
            QLatin1String("0/") + QString::number(qint64(toInteger(pause)) * 60) + QLatin1Char(';');
}

QString DeviceTexts::label(const QString& id) const {
    const std::optional<QString> field = cat_.programNames.find(id);
    if (!field)
        throw ComplexError(
            QStringLiteral("Program %1 is not in the catalogue.").arg(id).toStdString());
    // With language "1" the label comes from the catalogue's own language; any other language
    // takes the fixed device label language.
    return cat_.languageId == QLatin1String("1") ? uiText(cat_, *field)
                                                 : uiText(cat_, kDeviceLabelLanguage, *field);
}

QString DeviceTexts::stepsText(const QString& complexName, const ComplexList& grid, int row) const {
    const ComplexRow& r = grid.row(row);
    const qint32 divisor = divisorOf(r);
    QString out = kBlockMark + complexName + kFieldEnd;
    for (const Program& p : programs(r)) {
        out += QLatin1Char('T');
        appendSteps(out, p.id, p.pause, divisor);
    }
    // The last character, the separator after the final step, is turned into the field end that
    // closes the steps.
    out[out.size() - 1] = kFieldEnd;
    return out;
}

QString DeviceTexts::complexText(const QString& complexName, const ComplexList& grid,
                                 int row) const {
    const ComplexRow& r = grid.row(row);
    const qint32 divisor = divisorOf(r);
    QString out = kBlockMark + complexName + kFieldEnd + r.count + kFieldEnd +
                  QString::number(divisor) + kFieldEnd;
    for (const Program& p : programs(r)) {
        out += kBlockMark + label(p.id) + kFieldEnd + p.id + QLatin1Char(';') + p.pause +
               kFieldEnd + QLatin1Char('T');
        appendSteps(out, p.id, p.pause, divisor);
        out += kFieldEnd;
    }
    out[out.size() - 1] = kFieldEnd;
    return out;
}

// Only a field followed by its closer counts: in "a|b|c" with | as the closer, field 2 is "b" but
// field 3 is empty.
QString deviceField(const QString& str, int pos) {
    if (pos < 1)
        return {};
    qsizetype begin = 0;
    for (int field = 1;; ++field) {
        const qsizetype end = str.indexOf(kReadFieldEnd, begin);
        if (end < 0)
            return {};
        if (field == pos)
            return str.mid(begin, end - begin);
        begin = end + 1;
    }
}

QString deviceComplexName(const QString& line) {
    // The gateway's file was read one character per byte; the name's bytes are UTF-8. The block
    // mark in front is the device's, not the name's: kept, every round trip would add one.
    QString name = QString::fromUtf8(link::toAnsi(deviceField(line, 1)));
    if (name.startsWith(kBlockMark))
        name.remove(0, 1);
    return name;
}

ComplexRow complexFromDevice(const QString& line) {
    ComplexRow row;
    row.name = deviceComplexName(line);
    row.count = deviceField(line, 2);
    row.divisor = deviceField(line, 3);
    QStringList ids;
    QStringList pauses;
    // Each program takes three fields after the three leading ones, in the order label, id;pause,
    // steps, so the id;pause fields sit at 5, 8, 11 and onward; reading stops at the first empty
    // or missing one.
    for (int p = 5;; p += 3) {
        const QString field = deviceField(line, p);
        if (field.isEmpty())
            break;
        const QStringList item = field.split(QLatin1Char(';'));
        if (item.size() < 2)
            throwIndexError(1);
        ids << item.at(0);
        pauses << item.at(1);
    }
    row.ids = ids.join(QLatin1Char(';'));
    row.pauses = pauses.join(QLatin1Char(';'));
    return row;
}

} // namespace zorvane
