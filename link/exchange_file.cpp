#include "link/exchange_file.h"

#include "link/code_page.h"

#include <QFile>

namespace zorvane::link {

namespace {

std::optional<QByteArray> readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size() && file.flush();
}

} // namespace

QList<QByteArray> splitExchangeLines(QByteArray bytes) {
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0)
        bytes.truncate(nul);
    QList<QByteArray> lines;
    const char* p = bytes.constData();
    const char* const end = p + bytes.size();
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

std::optional<QList<QByteArray>> readExchangeLines(const QString& path) {
    std::optional<QByteArray> bytes = readAll(path);
    if (!bytes)
        return std::nullopt;
    return splitExchangeLines(std::move(*bytes));
}

bool writeExchangeLines(const QString& path, const QList<QByteArray>& lines) {
    QByteArray bytes;
    for (const QByteArray& line : lines)
        bytes += line + "\r\n";
    return writeAll(path, bytes);
}

bool writeTextsForDevice(const QString& path, const QStringList& texts) {
    QByteArray bytes("\xEF\xBB\xBF");
    for (QString text : texts) {
        text.replace(QChar(0), QChar(kFileFieldEnd));
        bytes += text.toUtf8() + "\r\n";
    }
    return writeAll(path, bytes);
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
