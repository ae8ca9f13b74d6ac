#include "app/core/texts/stored_text.h"

namespace zorvane {

QByteArray encodeStoredTextBytes(QStringView input) {
    QByteArray out;
    out.reserve(input.size() * 6);
    char digits[8];
    for (qsizetype i = 0; i < input.size(); ++i) {
        if (i)
            out += '.';
        unsigned unit = input[i].unicode();
        int n = 0;
        do {
            digits[n++] = char('0' + unit % 10);
            unit /= 10;
        } while (unit);
        while (n)
            out += digits[--n];
    }
    return out;
}

QString encodeStoredText(const QString& input) {
    return QString::fromLatin1(encodeStoredTextBytes(input));
}

namespace {

template <typename Char> QString decode(const Char* p, const Char* const end) {
    QString out;
    out.reserve((end - p) / 3);
    auto isSeparator = [](Char c) { return c == '.' || c == '\n' || c == '\r'; };
    while (p < end) {
        while (p < end && isSeparator(*p))
            ++p;
        if (p == end)
            break;
        // A piece that is not a whole decimal number counts as 0, which ends the text.
        bool digits = true;
        quint64 value = 0;
        bool negative = false;
        if (*p == '-' || *p == '+') {
            negative = *p == '-';
            ++p;
        }
        const Char* firstDigit = p;
        while (p < end && !isSeparator(*p)) {
            if (*p < '0' || *p > '9' || value > (quint64(INT64_MAX) - 9) / 10)
                digits = false; // not a number, or too large for one
            else
                value = value * 10 + quint64(*p - '0');
            ++p;
        }
        if (!digits || p == firstDigit || value == 0)
            break;
        // Only the low 16 bits name a code unit; negative values wrap the same way.
        const quint64 unit = negative ? (~value + 1) : value;
        out += QChar(static_cast<char16_t>(unit & 0xFFFF));
    }
    return out;
}

} // namespace

QString decodeStoredText(const QString& input) {
    const char16_t* p = reinterpret_cast<const char16_t*>(input.constData());
    return decode(p, p + input.size());
}

QString decodeStoredText(QByteArrayView utf8) {
    return decode(utf8.data(), utf8.data() + utf8.size());
}

} // namespace zorvane
