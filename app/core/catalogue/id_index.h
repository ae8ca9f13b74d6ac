#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace zorvane {

// The id as a number when it is written as one would write the number: no sign but a minus, no
// leading zero, at most 18 digits, nothing around it. Other ids stay text, so that "7" and "07"
// stay two. Inline, as every lookup of an id begins here.
inline std::optional<qint64> idAsNumber(QStringView id) {
    const qsizetype size = id.size();
    const qsizetype first = size > 0 && id[0] == u'-' ? 1 : 0;
    if (first == size || size - first > 18 ||
        (id[first] == u'0' && (size - first > 1 || first == 1)))
        return std::nullopt;
    qint64 value = 0;
    for (qsizetype i = first; i < size; ++i) {
        const int digit = id[i].unicode() - '0';
        if (digit < 0 || digit > 9)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return first == 1 ? -value : value;
}

// A whole decimal number in 32 bits, with an optional sign; nothing else.
bool parseWholeNumber(QByteArrayView text, qint32* out);
bool parseWholeNumber(QStringView text, qint32* out);

// Identifiers to positions. An identifier written as a number is kept as that number, which
// needs no text of its own; "7" and "07" stay two identifiers.
class IdIndex {
public:
    // The position, or -1 when unknown.
    qint32 find(QStringView id) const {
        if (const std::optional<qint64> number = idAsNumber(id))
            return find(*number);
        return texts_.value(id.toString(), -1);
    }
    qint32 find(qint64 id) const { return numbers_.value(id, -1); }
    // Gives an identifier not yet known this position; a known one keeps its own. Answers the
    // identifier's position.
    qint32 insert(QStringView id, qint32 position);
    qint32 insert(qint64 id, qint32 position);
    // The identifiers by position, for positions 0 to count - 1.
    QStringList ids(qsizetype count) const;

private:
    QHash<qint64, qint32> numbers_;
    QHash<QString, qint32> texts_;
};

// Texts kept as compactly as they can be, each as one number: a text written as a number (as
// `IdIndex` reads them) is kept as that number, any other in a list of its own.
class CompactTexts {
public:
    qint64 keep(QStringView text);
    QString text(qint64 kept) const {
        return kept >= kOther ? others_.at(kept - kOther) : QString::number(kept);
    }
    void squeeze() { others_.squeeze(); }

private:
    // Numbers kept have at most 18 digits, far below this mark of a text in others_.
    static constexpr qint64 kOther = qint64(1) << 62;
    QStringList others_;
};

} // namespace zorvane
