#include "app/core/texts/locale_numbers.h"

#include <QLocale>

#include <array>
#include <charconv>
#include <cmath>

namespace zorvane {

namespace {

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isSeparator(QChar c) {
    return c == QLatin1Char('.') || c == QLatin1Char(',');
}

// The decimal separator of a parsed decimal, or -1.
qsizetype separatorAt(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (isSeparator(text[i]))
            return i;
    return -1;
}

QLocale shownLocale() {
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale;
}

} // namespace

std::optional<double> parseDecimal(QStringView text) {
    // Long enough for any number anyone writes; longer texts are not numbers.
    std::array<char, 64> chars{};
    if (text.isEmpty() || text.size() >= qsizetype(chars.size()))
        return std::nullopt;
    qsizetype separator = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (isDigit(c)) {
            chars[size_t(i)] = char(c.unicode());
        } else if (isSeparator(c) && separator < 0) {
            separator = i;
            chars[size_t(i)] = '.';
        } else {
            return std::nullopt;
        }
    }
    // Digits on both sides of the separator: "7.83", not ".5" or "5."
    if (separator == 0 || separator == text.size() - 1)
        return std::nullopt;
    double value = 0;
    const char* end = chars.data() + text.size();
    const auto [ptr, error] = std::from_chars(chars.data(), end, value);
    if (error != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString localeDecimal(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    // Rounded first, the shortest form that reads back as the rounded value has no trailing
    // zeros and no digits past `decimals`.
    return shownLocale().toString(std::round(value * scale) / scale, 'f',
                                  QLocale::FloatingPointShortest);
}

QString localeDecimalText(const QString& stored) {
    if (!parseDecimal(stored))
        return stored;
    QString shown = stored;
    const qsizetype separator = separatorAt(shown);
    if (separator >= 0)
        shown.replace(separator, 1, QLocale().decimalPoint());
    return shown;
}

std::optional<QString> typedPositiveDecimal(QStringView typed) {
    QString stored = typed.toString();
    const QString point = QLocale().decimalPoint();
    if (point != QLatin1String(".") && point != QLatin1String(","))
        stored.replace(point, QStringLiteral("."));
    const std::optional<double> value = parseDecimal(stored);
    if (!value || !(*value > 0))
        return std::nullopt;
    const qsizetype separator = separatorAt(stored);
    if (separator >= 0)
        stored[separator] = QLatin1Char('.');
    return stored;
}

} // namespace zorvane
