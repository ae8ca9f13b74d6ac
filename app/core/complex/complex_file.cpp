#include "app/core/complex/complex_file.h"

#include "app/core/texts/text_catalogue.h"
#include "link/code_page.h"
#include "link/device_records.h"
#include "link/text_ids.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>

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
// UTF-8 form, which a lone surrogate from a damaged file would not. Control characters (a line
// break among them) make a file that is not text.
bool writableName(const QString& text) {
    if (text.isEmpty() || !text.isValidUtf16() || text.contains(kQuote) ||
        text.contains(kSemicolon))
        return false;
    for (const QChar c : text)
        if (c.unicode() < u' ' && c != QLatin1Char('\t'))
            return false;
    return true;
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

QString unsavableReason(const ComplexRow& row) {
    if (row.name.isEmpty() || row.name.contains(kQuote))
        return QCoreApplication::translate("ComplexFile",
                                           "The complex \"%1\" cannot be saved: its name is "
                                           "empty or contains a double quote.")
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
    return QCoreApplication::translate("ComplexFile",
                                       "The complex \"%1\" cannot be saved: one of its values "
                                       "is empty or would not read back from the file.")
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

QStringList complexFileRows(QByteArrayView bytes, qsizetype maxRows, WorkProgress* progress) {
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
    const auto lineEnd = [](char16_t c) { return c == u'\r' || c == u'\n'; };
    // Finding the lines is the first half of the work: every so many units it says how far it
    // got and whether it is to stop.
    constexpr qsizetype kStride = 1 << 16;
    qsizetype looked = 0;
    const auto stopAfterLooking = [&] {
        if (++looked % kStride != 0 || !progress)
            return false;
        progress->report(int(std::min(looked, units) * 500 / std::max<qsizetype>(units, 1)));
        return progress->stopped();
    };

    // Lines as ranges of units, ended by CR LF, CR or LF; taken one by one up to the first that
    // holds a pair of adjacent quotes, and then the last, found from the end.
    struct Line {
        qsizetype begin, end;
    };
    std::vector<Line> used;
    bool growing = false;
    for (qsizetype start = 0; start < units;) {
        if (maxRows >= 0 && qsizetype(used.size()) > maxRows)
            break; // too many already, however the file goes on
        qsizetype end = start;
        bool quotePair = false;
        char16_t previous = 0;
        for (char16_t c; end < units && !lineEnd(c = unit(end)); ++end) {
            quotePair = quotePair || (c == u'"' && previous == u'"');
            previous = c;
            if (stopAfterLooking())
                return {};
        }
        if (quotePair) {
            growing = true;
            break;
        }
        used.push_back({start, end});
        if (end < units && unit(end) == u'\r')
            ++end;
        if (end < units && unit(end) == u'\n')
            ++end;
        start = end;
    }
    std::vector<Line> pieces; // of the last line, cut at the pairs of quotes
    bool cutShort = false;    // pieces after these were left unread
    if (growing) {
        // The last line ends before the file's last line end (CR LF counting as one).
        qsizetype end = units;
        if (end > 0 && unit(end - 1) == u'\n')
            --end;
        if (end > 0 && unit(end - 1) == u'\r' && (end == units || unit(end) == u'\n'))
            --end;
        qsizetype begin = end;
        while (begin > 0 && !lineEnd(unit(begin - 1))) {
            --begin;
            if (stopAfterLooking())
                return {};
        }
        // Only as many pieces as can still be rows; the first repeats the lines before.
        const qsizetype wanted =
            maxRows < 0 ? -1 : std::max<qsizetype>(1, maxRows + 2 - qsizetype(used.size()));
        qsizetype from = begin;
        for (qsizetype i = begin; i + 1 < end; ++i) {
            if (stopAfterLooking())
                return {};
            if (unit(i) != u'"' || unit(i + 1) != u'"')
                continue;
            pieces.push_back({from, i});
            from = i + 2;
            i = from - 1;
            if (wanted >= 0 && qsizetype(pieces.size()) == wanted) {
                cutShort = true;
                break;
            }
        }
        if (!cutShort)
            pieces.push_back({from, end});
    }

    const auto bytesOf = [&](const Line& line) {
        return text.sliced(line.begin * unitSize, (line.end - line.begin) * unitSize);
    };
    std::vector<Line> read = used;
    if (!pieces.empty())
        read.insert(read.end(), pieces.begin() + 1, pieces.end());
    QStringList lines;
    if (wide) {
        for (const Line& line : read)
            lines << fromUtf16(bytesOf(line), encoding == Encoding::Utf16Be);
    } else {
        // Unmarked text is UTF-8 when every line read is valid UTF-8, otherwise Windows-1251.
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        for (const Line& line : read)
            lines << QString(utf8(bytesOf(line)));
        if (encoding == Encoding::Unmarked && utf8.hasError()) {
            lines.clear();
            for (const Line& line : read)
                lines << link::fromAnsi(bytesOf(line));
        }
    }
    // Each piece lost its quotes at the cuts: the first before it, the last after it.
    for (qsizetype p = qsizetype(used.size()); p < lines.size(); ++p) {
        lines[p].prepend(kQuote);
        if (p + 1 < lines.size() || cutShort)
            lines[p].append(kQuote);
    }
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

std::optional<std::vector<ComplexRow>> complexesInFile(QByteArrayView bytes,
                                                       WorkProgress* progress) {
    const auto refuse = [](const char* why, auto... values) {
        QString text = QCoreApplication::translate("ComplexFile", why);
        ((text = text.arg(values)), ...);
        throw NotAComplexList(text.toStdString());
    };
    if (bytes.isEmpty())
        refuse(QT_TRANSLATE_NOOP("ComplexFile", "The file is empty."));
    const QStringList rowTexts = complexFileRows(bytes, ComplexList::kMaxRows, progress);
    if (progress && progress->stopped())
        return std::nullopt;

    std::vector<ComplexRow> rows;
    for (qsizetype i = 0; i < rowTexts.size(); ++i) {
        if (progress) {
            progress->report(500 + int(i * 500 / rowTexts.size()));
            if (progress->stopped())
                return std::nullopt;
        }
        if (trimmedControls(rowTexts[i]).size() <= 1)
            break;
        const qsizetype number = i + 1;
        if (number > ComplexList::kMaxRows)
            refuse(QT_TRANSLATE_NOOP("ComplexFile", "It holds more than %1 complexes; a list takes "
                                                    "at most %1 (a device holds %2)."),
                   ComplexList::kMaxRows, link::kDeviceMaxRecords);
        QString text = rowTexts[i];
        for (const QChar c : std::as_const(text))
            if (c.unicode() < u' ' && c != QLatin1Char('\t'))
                refuse(
                    QT_TRANSLATE_NOOP("ComplexFile",
                                      "Complex %1 holds control characters: the file is not text."),
                    number);
        const QStringList fields = delimitedFields(text.replace(kSemicolon, QLatin1Char(',')));
        if (fields.size() < 5)
            refuse(QT_TRANSLATE_NOOP(
                       "ComplexFile",
                       "Complex %1 has %2 fields; a complex has at least five: name, count, time, "
                       "divisor and its programs."),
                   number, fields.size());
        ComplexRow row{fields[0], fields[1], {}, fields[3], {}, {}};
        QStringList ids, pauses;
        for (qsizetype f = 4; f < fields.size(); ++f) {
            const QStringList program = delimitedFields(fields[f]);
            const qsizetype programNumber = f - 3;
            if (program.size() < 2 || program[0].isEmpty())
                refuse(QT_TRANSLATE_NOOP(
                           "ComplexFile",
                           "Program %2 of complex %1 is not a program number and a pause."),
                       number, programNumber);
            qint32 pause = 0;
            if (!parseWholeNumber(program[1], &pause))
                refuse(QT_TRANSLATE_NOOP(
                           "ComplexFile",
                           "The pause \"%3\" of program %2 in complex %1 is not a whole number."),
                       number, programNumber, program[1]);
            ids << program[0];
            pauses << program[1];
        }
        row.ids = ids.join(kSemicolon);
        row.pauses = pauses.join(kSemicolon);
        rows.push_back(std::move(row));
    }
    if (rows.empty())
        refuse(QT_TRANSLATE_NOOP("ComplexFile", "It holds no complex."));
    return rows;
}

std::optional<std::vector<ComplexRow>> readComplexFile(const QString& path,
                                                       WorkProgress* progress) {
    QFile file(path);
    const auto fail = [&] { throw ComplexError(file.errorString().toStdString()); };
    if (!file.open(QIODevice::ReadOnly))
        fail();
    if (file.isSequential()) // a pipe or a device, not a file of rows
        throw NotAComplexList(
            QCoreApplication::translate("ComplexFile", "It is not a file.").toStdString());
    if (file.size() == 0)
        return complexesInFile({}, progress);
    // Mapped, only the parts the rows come from are read from the disk, however long the file.
    const uchar* mapped = file.map(0, file.size());
    if (!mapped)
        fail();
    return complexesInFile(
        QByteArrayView(reinterpret_cast<const char*>(mapped), qsizetype(file.size())), progress);
}

qint64 timeComplexes(const Catalogue& cat, std::vector<ComplexRow>& rows) {
    qint64 total = 0;
    for (ComplexRow& row : rows) {
        const std::optional<qint64> seconds = readableComplexSeconds(cat, row);
        row.time = seconds ? durationText(cat, *seconds) : QString();
        total += seconds.value_or(0);
    }
    return total;
}

} // namespace zorvane
