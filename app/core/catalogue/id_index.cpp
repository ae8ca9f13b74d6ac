/*
 * Provides identifier handling for the catalogue. parseWholeNumber reads signed 32-bit decimals
 * from bytes or text through one template. IdIndex keeps identifiers that idAsNumber accepts in an
 * integer hash and all others as strings. CompactTexts encodes each text as one qint64: either the
 * number itself, or kOther plus a position in a string list.
 */
#include "app/core/catalogue/id_index.h"

#include <limits>

namespace zorvane {

namespace {

int codeOf(char c) {
    return uchar(c);
}
int codeOf(QChar c) {
    return c.unicode();
}

template <typename Text> bool parseWholeNumberOf(const Text& text, qint32* out) {
    qsizetype i = 0;
    bool negative = false;
    // A lone sign or empty text fails at the next check.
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
        // The cap is max + 1 so that "-2147483648" still parses. Its positive twin, "2147483648",
        // passes here but is rejected after the sign is applied.
        if (value > qint64(std::numeric_limits<qint32>::max()) + 1)
            return false;
    }
    value = negative ? -value : value;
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

qint32 IdIndex::insert(qint64 id, qint32 position) {
    // The first position given to an identifier stays. Later inserts only report it.
    const auto known = numbers_.constFind(id);
    if (known != numbers_.cend())
        return *known;
    numbers_.insert(id, position);
    return position;
}

qint32 IdIndex::insert(QStringView id, qint32 position) {
    // A numeric identifier goes to numbers_ whether it arrives as text or as a number, so both
    // share one slot.
    if (const std::optional<qint64> number = idAsNumber(id))
        return insert(*number, position);
    const QString text = id.toString();
    const auto known = texts_.constFind(text);
    if (known != texts_.cend())
        return *known;
    texts_.insert(text, position);
    return position;
}

QStringList IdIndex::ids(qsizetype count) const {
    // Positions at or above count are skipped. A position no identifier holds stays an empty
    // string.
    QStringList out(count);
    for (auto it = numbers_.cbegin(); it != numbers_.cend(); ++it)
        if (it.value() < count)
            out[it.value()] = QString::number(it.key());
    for (auto it = texts_.cbegin(); it != texts_.cend(); ++it)
        if (it.value() < count)
            out[it.value()] = it.key();
    return out;
}

qint64 CompactTexts::keep(QStringView text) {
    if (const std::optional<qint64> number = idAsNumber(text))
        return *number;
    others_ << text.toString();
    // The first non-numeric text kept becomes kOther + 0, and text() subtracts kOther to find it
    // again.
    return kOther + others_.size() - 1;
}

} // namespace zorvane
