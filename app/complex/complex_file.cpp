/*
 * Writes a complex list as UTF-8 text with a byte order mark, one row per complex. Each row holds
 * the quoted name, count, time and divisor, then one quoted "id;pause" pair per program, all
 * joined by ";". Reading follows the opposite path: decodeComplexFile picks the encoding,
 * fileLines splits lines, complexRowTexts gives row texts, and readComplexRows refills the list
 * through delimitedFields. unsavableReason states which rows could not be written so that they
 * read back unchanged.
 */
#include "app/complex/complex_file.h"

#include "app/texts/text_catalogue.h"
#include "link/code_page.h"

#include <QStringDecoder>

namespace zorvane {

namespace {

const QLatin1Char kQuote('"');
const QLatin1Char kSemicolon(';');

QString fromUtf16(QByteArrayView bytes, bool bigEndian) {
    // A trailing odd byte is dropped. For example, the little-endian bytes 41 00 give "A".
    QString out(bytes.size() / 2, Qt::Uninitialized);
    QChar* dst = out.data();
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const auto hi = uchar(bytes[bigEndian ? i : i + 1]);
        const auto lo = uchar(bytes[bigEndian ? i + 1 : i]);
        *dst++ = QChar(char16_t(hi << 8 | lo));
    }
    return out;
}

bool isBlank(QChar c) {
    // NUL is not counted as a blank, because delimitedFields has already cut the text at the first
    // NUL.
    return c.unicode() >= 1 && c.unicode() <= u' ';
}

// Leading and trailing blanks and control characters dropped.
QStringView trimmedControls(QStringView text) {
    qsizetype begin = 0, end = text.size();
    // Unlike isBlank, this also treats NUL as a character to drop.
    while (begin < end && text[begin].unicode() <= u' ')
        ++begin;
    while (end > begin && text[end - 1].unicode() <= u' ')
        --end;
    return text.mid(begin, end - begin);
}

// A value written between quotes and joined by ";" must come back unchanged; so must its
// UTF-8 form, which a lone surrogate from a damaged file would not.
bool writableName(const QString& text) {
    return !text.isEmpty() && text.isValidUtf16() && !text.contains(kQuote) &&
           !text.contains(kSemicolon) && !text.contains(QLatin1Char('\r')) &&
           !text.contains(QLatin1Char('\n')) && !text.contains(QChar(0));
}

// Ids and pauses are split at commas and blanks when read back.
bool writableItem(const QString& text) {
    if (text.isEmpty() || !text.isValidUtf16())
        return false;
    for (const QChar c : text)
        if (c.unicode() <= u' ' || c == kQuote || c == kSemicolon || c == QLatin1Char(','))
            return false;
    return true;
}

} // namespace

QString suggestedFileName(const Catalogue& cat, const QDateTime& now) {
    return uiText(cat, QStringLiteral("8916")) + QLatin1Char(' ') +
           now.toString(QStringLiteral("dd.MM.yyyy ")) + QLatin1Char(' ') +
           now.toString(QStringLiteral("hh.mm")) + QStringLiteral(".csv");
}

QString unsavableReason(const Catalogue& cat, const ComplexRow& row) {
    if (row.name.isEmpty() || row.name.contains(kQuote))
        return catalogueText(cat, QStringLiteral("40007"),
                             QStringLiteral("The complex \"%1\" cannot be saved: its name is "
                                            "empty or contains a double quote."))
            .arg(row.name);
    const QStringList ids = row.idList();
    const QStringList pauses = row.pauseList();
    // Rejoining the split lists must give back the stored texts exactly, and there must be as many
    // pauses as ids, so the file holds the same pairs the row shows.
    bool ok = writableName(row.name) && writableName(row.count) && writableName(row.divisor) &&
              !ids.isEmpty() && ids.size() == pauses.size() && row.ids == ids.join(kSemicolon) &&
              row.pauses == pauses.join(kSemicolon);
    for (qsizetype i = 0; ok && i < ids.size(); ++i)
        ok = writableItem(ids[i]) && writableItem(pauses[i]);
    if (ok)
        return {};
    return catalogueText(cat, QStringLiteral("40009"),
                         QStringLiteral("The complex \"%1\" cannot be saved: one of its values "
                                        "is empty or would not read back from the file."))
        .arg(row.name);
}

QByteArray complexFileContent(const ComplexList& list) {
    QString growing;
    // The UTF-8 byte order mark, which decodeComplexFile checks for first.
    QByteArray content("\xEF\xBB\xBF");
    const auto quoted = [](const QString& text) { return kQuote + text + kQuote; };
    for (int i = 0; i < list.rowCount(); ++i) {
        const ComplexRow& row = list.row(i);
        const QStringList ids = row.idList();
        const QStringList pauses = row.pauseList();
        // The time is only for people reading the file; when the shown one would break the
        // row, the recomputed one stands in.
        const QString time =
            writableName(row.time) ? row.time : durationText(list.catalogue(), list.seconds(i));
        growing += quoted(row.name) + kSemicolon + quoted(row.count) + kSemicolon + quoted(time) +
                   kSemicolon + quoted(row.divisor) + kSemicolon;
        // For example, ids "12;13" and pauses "0;5" are written as "12;0";"13;5", each pair in its
        // own quotes.
        for (qsizetype j = 0; j < ids.size(); ++j) {
            // A row with fewer pauses than ids stops the writing through throwIndexError.
            if (j >= pauses.size())
                throwIndexError(j);
            growing += quoted(ids[j] + kSemicolon + pauses[j]);
            if (j + 1 < ids.size())
                growing += kSemicolon;
        }
        content += growing.toUtf8();
        content += "\r\n";
    }
    return content;
}

QString decodeComplexFile(const QByteArray& bytes) {
    // Byte order marks take precedence. Only text without one is tested as strict UTF-8, and it
    // falls back to link::fromAnsi when that test fails.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(QByteArrayView(bytes).sliced(3));
    if (bytes.startsWith("\xFF\xFE"))
        return fromUtf16(QByteArrayView(bytes).sliced(2), false);
    if (bytes.startsWith("\xFE\xFF"))
        return fromUtf16(QByteArrayView(bytes).sliced(2), true);
    // Files written by hand or by other tools often have no mark: UTF-8 is told apart by its
    // strict byte patterns, which Windows-1251 text practically never forms.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return link::fromAnsi(bytes);
}

// CR, LF and CRLF each end one line, and a break at the very end adds no empty line. For example,
// "a\r\n\r\nb" gives "a", "", "b".
QStringList fileLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
            ++end;
        lines << text.mid(start, end - start);
        if (end < n && text[end] == QLatin1Char('\r'))
            ++end;
        if (end < n && text[end] == QLatin1Char('\n'))
            ++end;
        start = end;
    }
    return lines;
}

QStringList complexRowTexts(const QStringList& lines) {
    const QString pair = QStringLiteral("\"\"");
    QStringList rows;
    for (const QString& line : lines) {
        // A line without a pair of quotes is one row as it stands.
        if (!line.contains(pair)) {
            rows << line;
            continue;
        }
        // From this point the rows come from the pieces of the last line after its first piece.
        // Each piece gets back its opening quote, and all but the final one also get back a
        // closing quote. For example, the pieces "a", "b" and "c" give "b" in quotes and then "c"
        // with its opening quote only.
        const QStringList pieces = lines.last().split(pair);
        for (qsizetype p = 1; p < pieces.size(); ++p)
            rows << kQuote + pieces[p] + (p + 1 < pieces.size() ? QString(kQuote) : QString());
        break;
    }
    return rows;
}

// Splits at commas, where a quoted field may hold commas and a doubled quote stands for one quote.
// An unquoted field ends at a blank or a comma, blanks around separators are skipped, and a comma
// at the very end adds an empty field. For example, "a""b", c, gives a"b, c and an empty field.
QStringList delimitedFields(QStringView text) {
    // A NUL ends the text, as it ends a C string.
    if (const qsizetype nul = text.indexOf(QChar(0)); nul >= 0)
        text = text.left(nul);
    QStringList fields;
    const qsizetype n = text.size();
    qsizetype p = 0;
    while (p < n && isBlank(text[p]))
        ++p;
    while (p < n) {
        QString field;
        if (text[p] == kQuote) {
            ++p;
            while (p < n) {
                const qsizetype quote = text.indexOf(kQuote, p);
                const qsizetype end = quote < 0 ? n : quote;
                field += text.mid(p, end - p);
                p = end;
                if (p == n)
                    break;
                if (p + 1 < n && text[p + 1] == kQuote) {
                    field += kQuote;
                    p += 2;
                    continue;
                }
                ++p;
                break;
            }
        } else {
            const qsizetype start = p;
            while (p < n && text[p].unicode() > u' ' && text[p] != QLatin1Char(','))
                ++p;
            field = text.mid(start, p - start).toString();
        }
        fields << field;
        while (p < n && isBlank(text[p]))
            ++p;
        if (p < n && text[p] == QLatin1Char(',')) {
            if (p + 1 == n)
                fields << QString();
            do
                ++p;
            while (p < n && isBlank(text[p]));
        }
    }
    return fields;
}

qint64 readComplexRows(const Catalogue& cat, const QStringList& rowTexts, ComplexList& list) {
    qint64 total = 0;
    for (qsizetype i = 0; i < rowTexts.size(); ++i) {
        // The first empty or one-character row ends the reading, and any rows after it are
        // ignored.
        if (trimmedControls(rowTexts[i]).size() <= 1)
            break;
        QString text = rowTexts[i];
        // Semicolons become commas so that the fields and each quoted "id;pause" pair split the
        // same way. For example, "12;0" becomes "12,0" and is read below as 12 and 0.
        const QStringList fields = delimitedFields(text.replace(kSemicolon, QLatin1Char(',')));
        list.append({});
        ComplexRow& row = list.row(list.rowCount() - 1);
        const int columns[] = {0, 1, 3}; // name, count and divisor; the saved time is not used
        for (const int f : columns) {
            // A row with too few fields stops the reading through throwIndexError.
            if (f >= fields.size())
                throwIndexError(f);
            (f == 0 ? row.name : f == 1 ? row.count : row.divisor) = fields[f];
        }
        for (qsizetype f = 4; f < fields.size(); ++f) {
            const QStringList program = delimitedFields(fields[f]);
            if (program.size() < 2)
                throwIndexError(program.size());
            row.ids += program[0];
            row.pauses += program[1];
            if (f + 1 < fields.size()) {
                row.ids += kSemicolon;
                row.pauses += kSemicolon;
            }
        }
        // The shown time is recomputed from the ids and pauses, and the saved time is ignored. The
        // value returned is the sum of every row's seconds.
        const qint64 duration = list.seconds(list.rowCount() - 1);
        row.time = durationText(cat, duration);
        total += duration;
    }
    return total;
}

} // namespace zorvane
