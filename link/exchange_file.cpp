/*
 * Reads and writes the exchange file as lines of bytes, each ending in CR LF, with a text's NUL
 * field ends written as U+0012. Every read goes through readAll and then splitExchangeLines, and
 * each line is then decoded on its own: as UTF-8 when a byte-order mark leads the file, and in the
 * device code page otherwise. Every write builds the whole file in memory first and hands it to
 * replaceHandOverFile in one piece.
 */
#include "link/exchange_file.h"

#include "link/code_page.h"
#include "link/workspace_files.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace zorvane::link {

namespace {

// These are the three bytes of UTF-8's byte-order mark; the array's terminating NUL means that
// QByteArray and startsWith take only those three bytes.
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// A read error after a successful open also gives nothing, so a file that was only partly read is
// never split into lines.
std::optional<QByteArray> readAll(const QString& path, QString* error = nullptr) {
    QFile file;
    if (!openForReading(file, path, error))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    return bytes;
}

} // namespace

QString withFileFieldEnds(QString text) {
    text.replace(QChar(0), QChar(kFileFieldEnd));
    return text;
}

QString exchangeText(const QString& text) {
    // The round trip through UTF-8 turns a lone surrogate into U+FFFD, exactly as the written file
    // reads back.
    return QString::fromUtf8(withFileFieldEnds(text).toUtf8());
}

QList<QByteArray> splitExchangeLines(QByteArray bytes) {
    // Everything from the first NUL onwards is dropped, so "a\0b" gives the single line "a".
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0)
        bytes.truncate(nul);
    QList<QByteArray> lines;
    const char* p = bytes.constData();
    const char* const end = p + bytes.size();
    // For example, "a\r\nb\rc\n" gives "a", "b", "c", and "a\n\nb" gives "a", "", "b". The loop
    // stops at the end, so a trailing line end opens no empty line.
    while (p < end) {
        const char* start = p;
        while (p < end && *p != '\r' && *p != '\n')
            ++p;
        lines.append(QByteArray(start, p - start));
        if (p < end && *p == '\r')
            ++p;
        if (p < end && *p == '\n')
            ++p;
    }
    return lines;
}

std::optional<QList<QByteArray>> readExchangeLines(const QString& path, QString* error) {
    std::optional<QByteArray> bytes = readAll(path, error);
    if (!bytes)
        return std::nullopt;
    return splitExchangeLines(std::move(*bytes));
}

bool writeExchangeLines(const QString& path, const QList<QByteArray>& lines, QString* error) {
    QByteArray bytes;
    for (const QByteArray& line : lines)
        bytes += line + "\r\n";
    return replaceHandOverFile(path, bytes, error);
}

bool writeTextsForDevice(const QString& path, const QStringList& texts) {
    // The mark comes first so that readWrittenTexts decodes the file back as UTF-8.
    QByteArray bytes(kByteOrderMark);
    for (const QString& text : texts)
        bytes += withFileFieldEnds(text).toUtf8() + "\r\n";
    return replaceHandOverFile(path, bytes);
}

QStringList readWrittenTexts(const QString& path) {
    std::optional<QByteArray> bytes = readAll(path);
    if (!bytes)
        throw std::runtime_error(
            QStringLiteral("Cannot open file \"%1\".").arg(path).toStdString());
    // The mark decides the encoding for every line, and it is removed before splitting so that it
    // does not stick to the first text.
    const bool utf8 = bytes->startsWith(kByteOrderMark);
    if (utf8)
        bytes->remove(0, 3);
    QStringList texts;
    for (const QByteArray& line : splitExchangeLines(std::move(*bytes)))
        texts.append(utf8 ? QString::fromUtf8(line) : fromAnsi(line));
    return texts;
}

bool exchangeLineEquals(const QStringList& lines, const QString& text, int index) {
    // An index outside the list throws instead of returning false, so a missing line is not
    // mistaken for a line that differs.
    if (index < 0 || index >= lines.size())
        throw std::runtime_error(
            QStringLiteral("List index out of bounds (%1)").arg(index).toStdString());
    return lines.at(index) == text;
}

std::optional<QStringList> readTextsFromDevice(const QString& path) {
    std::optional<QByteArray> bytes = readAll(path);
    if (!bytes)
        return std::nullopt;
    QStringList texts;
    for (const QByteArray& line : splitExchangeLines(std::move(*bytes)))
        texts.append(fromAnsi(line));
    return texts;
}

} // namespace zorvane::link
