#include "app/core/complex/complex_file.h"

#include "app/core/texts/text_catalogue.h"
#include "link/code_page.h"
#include "link/text_ids.h"

#include <QStringDecoder>

namespace zorvane {

namespace {

const QLatin1Char kQuote('"');
const QLatin1Char kSemicolon(';');

QString fromUtf16(QByteArrayView bytes, bool bigEndian) {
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
    return c.unicode() >= 1 && c.unicode() <= u' ';
}

// Leading and trailing blanks and control characters dropped.
QStringView trimmedControls(QStringView text) {
    qsizetype begin = 0, end = text.size();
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
    return uiText(cat, texts::Complexes) + QLatin1Char(' ') +
           now.toString(QStringLiteral("dd.MM.yyyy ")) + QLatin1Char(' ') +
           now.toString(QStringLiteral("hh.mm")) + QStringLiteral(".csv");
}

QString unsavableReason(const Catalogue& cat, const ComplexRow& row) {
    if (row.name.isEmpty() || row.name.contains(kQuote))
        return catalogueText(cat, texts::NameNotSavable,
                             QStringLiteral("The complex \"%1\" cannot be saved: its name is "
                                            "empty or contains a double quote."))
            .arg(row.name);
    const QStringList ids = row.idList();
    const QStringList pauses = row.pauseList();
    bool ok = writableName(row.name) && writableName(row.count) && writableName(row.divisor) &&
              !ids.isEmpty() && ids.size() == pauses.size() && row.ids == ids.join(kSemicolon) &&
              row.pauses == pauses.join(kSemicolon);
    for (qsizetype i = 0; ok && i < ids.size(); ++i)
        ok = writableItem(ids[i]) && writableItem(pauses[i]);
    if (ok)
        return {};
    return catalogueText(cat, texts::ValueNotSavable,
                         QStringLiteral("The complex \"%1\" cannot be saved: one of its values "
                                        "is empty or would not read back from the file."))
        .arg(row.name);
}

QByteArray complexFileContent(const ComplexList& list) {
    QString growing;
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
        for (qsizetype j = 0; j < ids.size(); ++j) {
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

QStringList complexFileRows(const QByteArray& bytes) {
    // The file's text encoding, by its byte-order mark; a line is cut out in code units.
    enum class Encoding { Utf8, Utf16Le, Utf16Be, Unmarked };
    Encoding encoding = Encoding::Unmarked;
    QByteArrayView text(bytes);
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        encoding = Encoding::Utf8;
        text = text.sliced(3);
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        encoding = bytes[0] == '\xFF' ? Encoding::Utf16Le : Encoding::Utf16Be;
        text = text.sliced(2);
    }
    const bool wide = encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be;
    const qsizetype unitSize = wide ? 2 : 1;
    const qsizetype units = text.size() / unitSize;
    const auto unit = [&](qsizetype i) -> char16_t {
        if (!wide)
            return uchar(text[i]);
        const auto first = uchar(text[2 * i]), second = uchar(text[2 * i + 1]);
        return encoding == Encoding::Utf16Le ? char16_t(second << 8 | first)
                                             : char16_t(first << 8 | second);
    };

    // Lines as ranges of units, ended by CR LF, CR or LF; taken one by one up to the first that
    // holds a pair of adjacent quotes, and then the last.
    struct Line {
        qsizetype begin, end;
    };
    std::vector<Line> used;
    bool growing = false;
    Line last{0, 0};
    for (qsizetype start = 0; start < units;) {
        qsizetype end = start;
        bool quotePair = false;
        char16_t previous = 0;
        for (char16_t c; end < units && (c = unit(end)) != u'\r' && c != u'\n'; ++end) {
            quotePair = quotePair || (c == u'"' && previous == u'"');
            previous = c;
        }
        last = {start, end};
        if (!growing) {
            if (quotePair)
                growing = true;
            else
                used.push_back(last);
        }
        if (end < units && unit(end) == u'\r')
            ++end;
        if (end < units && unit(end) == u'\n')
            ++end;
        start = end;
    }
    if (growing)
        used.push_back(last);

    const auto bytesOf = [&](const Line& line) {
        return text.sliced(line.begin * unitSize, (line.end - line.begin) * unitSize);
    };
    QStringList lines;
    if (wide) {
        for (const Line& line : used)
            lines << fromUtf16(bytesOf(line), encoding == Encoding::Utf16Be);
    } else {
        // Unmarked text is UTF-8 when every line read is valid UTF-8, otherwise Windows-1251.
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        for (const Line& line : used)
            lines << QString(utf8(bytesOf(line)));
        if (encoding == Encoding::Unmarked && utf8.hasError()) {
            lines.clear();
            for (const Line& line : used)
                lines << link::fromAnsi(bytesOf(line));
        }
    }
    if (!growing)
        return lines;
    const QString lastLine = lines.takeLast();
    const QString pair = QStringLiteral("\"\"");
    const QStringList pieces = lastLine.split(pair);
    for (qsizetype p = 1; p < pieces.size(); ++p)
        lines << kQuote + pieces[p] + (p + 1 < pieces.size() ? QString(kQuote) : QString());
    return lines;
}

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
        if (trimmedControls(rowTexts[i]).size() <= 1)
            break;
        QString text = rowTexts[i];
        const QStringList fields = delimitedFields(text.replace(kSemicolon, QLatin1Char(',')));
        list.append({});
        ComplexRow& row = list.row(list.rowCount() - 1);
        const int columns[] = {0, 1, 3}; // name, count and divisor; the saved time is not used
        for (const int f : columns) {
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
        const qint64 duration = list.seconds(list.rowCount() - 1);
        row.time = durationText(cat, duration);
        total += duration;
    }
    return total;
}

} // namespace zorvane
