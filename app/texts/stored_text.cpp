/*
 * Turns text into a dotted list of decimal UTF-16 code units and back. BaseToStr also accepts line
 * breaks as separators, so a list split over lines reads back whole.
 */
#include "app/texts/stored_text.h"

namespace zorvane {

QString StrToBase(const QString& input) {
    QString out;
    out.reserve(input.size() * 4);
    for (qsizetype i = 0; i < input.size(); ++i) {
        // A dot goes before every unit except the first, so "Hi" becomes "72.105" with no trailing
        // dot.
        if (i)
            out += QLatin1Char('.');
        out += QString::number(input[i].unicode());
    }
    return out;
}

QString BaseToStr(const QString& input) {
    QString out;
    out.reserve(input.size() / 3);
    const QChar* p = input.constData();
    const QChar* const end = p + input.size();
    auto isSeparator = [](QChar c) {
        return c == QLatin1Char('.') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
    };
    while (p < end) {
        while (p < end && isSeparator(*p))
            ++p;
        if (p == end)
            break;
        const QChar* start = p;
        while (p < end && !isSeparator(*p))
            ++p;
        bool ok = false;
        const qlonglong value = QStringView(start, p - start).toLongLong(&ok);
        // A part that is not a number, or a zero, ends decoding; the units read before it are
        // kept.
        if (!ok || value == 0)
            break;
        // Only the low 16 bits name a code unit; negative values wrap the same way.
        out += QChar(static_cast<char16_t>(static_cast<quint64>(value) & 0xFFFF));
    }
    return out;
}

} // namespace zorvane
