/*
 * Parses whole decimal numbers from either byte or UTF-16 text through one template, and fills the
 * compact step store of a program. Each append adds the frequency's characters to the shared text
 * and then records the text's new length as that step's end, together with the duration and
 * whether it parsed. The overloads that take the duration as text parse it here, so a step is
 * always stored even when its duration is refused.
 */
#include "app/catalogue.h"

#include <algorithm>
#include <limits>

namespace zorvane {

namespace {

// Goes through uchar so that bytes above 127 give 128 to 255 rather than negative codes, and the
// digit test treats them like any other non-digit.
int codeOf(char c) {
    return uchar(c);
}
int codeOf(QChar c) {
    return c.unicode();
}

template <typename Text> bool parseWholeNumberOf(const Text& text, qint32* out) {
    qsizetype i = 0;
    bool negative = false;
    // A lone sign with nothing after it, and empty text, are both refused by the size check that
    // follows.
    if (i < text.size() && (codeOf(text[i]) == '-' || codeOf(text[i]) == '+'))
        negative = codeOf(text[i++]) == '-';
    if (i == text.size())
        return false;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const int digit = codeOf(text[i]) - '0';
        if (digit < 0 || digit > 9)
            return false;
        value = value * 10 + digit;
        // Stopping once the value passes 2147483648 keeps the 64-bit sum from ever overflowing.
        // That one value is let through so that "-2147483648" can be read.
        if (value > qint64(std::numeric_limits<qint32>::max()) + 1)
            return false;
    }
    value = negative ? -value : value;
    // "2147483648" reaches here as 2147483648 and is refused, while "-2147483648" becomes the
    // qint32 minimum and is kept.
    if (value > std::numeric_limits<qint32>::max())
        return false;
    *out = static_cast<qint32>(value);
    return true;
}

} // namespace

bool parseWholeNumber(QByteArrayView text, qint32* out) {
    return parseWholeNumberOf(text, out);
}

bool parseWholeNumber(QStringView text, qint32* out) {
    return parseWholeNumberOf(text, out);
}

void Steps::reserve(qsizetype steps, qsizetype valueCharacters) {
    // The counts are added to what is already held, so reserving for a second batch does not
    // shrink the room kept for the first.
    steps_.reserve(steps_.size() + size_t(steps));
    values_.reserve(values_.size() + valueCharacters);
}

void Steps::append(QStringView value, qint32 duration, bool durationOk) {
    values_ += value;
    // The end is taken after appending. For example, "727.5" then "10" give ends 5 and 7, and step
    // 1's frequency is then the 2 characters from 5.
    steps_.push_back({qint32(values_.size()), duration, durationOk});
}

void Steps::append(QStringView value, QByteArrayView durationText) {
    qint32 duration = 0;
    const bool ok = parseWholeNumber(durationText, &duration);
    append(value, duration, ok);
}

void Steps::append(QByteArrayView utf8Value, QByteArrayView durationText) {
    qint32 duration = 0;
    const bool ok = parseWholeNumber(durationText, &duration);
    append(utf8Value, duration, ok);
}

void Steps::append(QByteArrayView utf8Value, qint32 duration, bool ok) {
    // Frequencies are nearly always plain ASCII, which needs no conversion of its own.
    if (std::all_of(utf8Value.begin(), utf8Value.end(), [](char c) { return uchar(c) < 0x80; }))
        values_.append(QLatin1StringView(utf8Value.data(), utf8Value.size()));
    else
        values_ += QString::fromUtf8(utf8Value);
    steps_.push_back({qint32(values_.size()), duration, ok});
}

} // namespace zorvane
