/*
 * Gives the list its cells by column, its row edits and its total time, gathers every row's
 * problems into one message, and rewrites a name into the device's letters. A name is adapted one
 * character at a time: kept when the device has it, spelled from the table when listed there,
 * otherwise decomposed with only the device's parts kept.
 */
#include "app/core/complex/complex_list.h"

#include "app/core/texts/text_catalogue.h"
#include "link/text_ids.h"

#include <QCoreApplication>
#include <utility>

namespace zorvane {

// Column 0 is worked out from the place, so it follows removals and swaps; a column past 6 gives
// an empty text.
QString ComplexList::cell(int col, int i) const {
    const ComplexRow& r = row(i);
    switch (col) {
    case 0:
        return QString::number(i + 1);
    case 1:
        return r.name;
    case 2:
        return r.count;
    case 3:
        return r.time;
    case 4:
        return r.divisor;
    case 5:
        return r.ids;
    case 6:
        return r.pauses;
    default:
        return {};
    }
}

void ComplexList::removeAt(int i) {
    rows_.erase(rows_.begin() + i);
}

void ComplexList::swap(int a, int b) {
    // A bad index throws std::out_of_range from at() before anything is swapped.
    std::swap(rows_.at(size_t(a)), rows_.at(size_t(b)));
}

qint64 ComplexList::totalDuration() const {
    qint64 total = 0;
    // Each row's time is worked out again with the catalogue as it is now.
    for (int i = 0; i < rowCount(); ++i)
        total += seconds(i);
    return total;
}

std::optional<UserMessage> listProblemsMessage(const ComplexList& list) {
    QStringList problems;
    int complexes = 0;
    for (int i = 0; i < list.rowCount(); ++i) {
        const QStringList found = list.problems(i);
        problems << found;
        // Rows are counted once however many problems they have: rows with 2, 1 and 0 problems
        // give "3 problems in 2".
        complexes += found.isEmpty() ? 0 : 1;
    }
    if (problems.isEmpty())
        return std::nullopt;
    return boundedMessage(
        QCoreApplication::translate("ComplexList",
                                    "The list holds %1 complexes; %2 problems were found in %3 "
                                    "of them.")
            .arg(list.rowCount())
            .arg(problems.size())
            .arg(complexes),
        problems);
}

namespace {

bool inDeviceAlphabet(char16_t c) {
    // Cyrillic starts at 0x0410, so U+0400 to U+040F fall through to decomposition (Ё becomes Е).
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u' ' || (c >= 0x0410 && c <= 0x046A);
}

// Letters written otherwise than as their base letter (German), and letters that have no
// decomposition into a base letter and marks. The rest goes through decomposition.
struct Spelling {
    char16_t letter;
    const char16_t* spelled;
};
constexpr Spelling kSpellings[] = {
    {u'ä', u"ae"}, {u'Ä', u"Ae"}, {u'ö', u"oe"}, {u'Ö', u"Oe"}, {u'ü', u"ue"}, {u'Ü', u"Ue"},
    {u'ß', u"ss"}, {u'ẞ', u"SS"}, {u'æ', u"ae"}, {u'Æ', u"Ae"}, {u'œ', u"oe"}, {u'Œ', u"Oe"},
    {u'ø', u"o"},  {u'Ø', u"O"},  {u'ł', u"l"},  {u'Ł', u"L"},  {u'đ', u"d"},  {u'Đ', u"D"},
    {u'ð', u"d"},  {u'Ð', u"D"},  {u'þ', u"th"}, {u'Þ', u"Th"}, {u'ı', u"i"},  {u'ħ', u"h"},
    {u'Ħ', u"H"},  {u'ĳ', u"ij"}, {u'Ĳ', u"IJ"}, {u'ŧ', u"t"},  {u'Ŧ', u"T"},  {u'ĸ', u"k"},
    {u'ŀ', u"l"},  {u'Ŀ', u"L"},
};

void appendAdapted(QString& out, QChar ch) {
    const char16_t c = ch.unicode();
    if (inDeviceAlphabet(c)) {
        out += ch;
        return;
    }
    // The table is tried before decomposition, so ä gives "ae" rather than "a".
    for (const Spelling& s : kSpellings) {
        if (s.letter == c) {
            out += QString::fromUtf16(s.spelled);
            return;
        }
    }
    // A letter with marks (é, ą, č, ů, ñ, Ё) keeps its base letter where the device has it;
    // the marks, and whatever else the device cannot show, go.
    if (ch.isSurrogate())
        return;
    // é decomposes into e and U+0301: the e stays, the mark goes.
    for (const QChar part : QString(ch).normalized(QString::NormalizationForm_D))
        if (inDeviceAlphabet(part.unicode()))
            out += part;
}

} // namespace

QString adaptComplexName(QStringView text) {
    QString out;
    // Only a guess: "ß" grows to "ss", while dropped marks shrink it.
    out.reserve(text.size());
    for (const QChar ch : text)
        appendAdapted(out, ch);
    return out;
}

} // namespace zorvane
