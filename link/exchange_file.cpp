#include "link/exchange_file.h"

#include "link/code_page.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace zorvane::link {

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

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

// Writes a new file beside `path` and renames it over `path` once it is whole on the disk: a
// full disk or any failed write leaves `path` as it was. The new file is made by us (never an
// entry that was there), and the rename replaces the entry itself, a link as much as a file.
bool replaceWhole(const QString& path, const QByteArray& bytes) {
    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary = target + ".new-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    bool written = true;
    for (qsizetype at = 0; written && at < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + at, size_t(bytes.size() - at));
        if (n < 0 && errno == EINTR)
            continue;
        written = n > 0;
        at += std::max<ssize_t>(n, 0);
    }
    written = ::fsync(fd) == 0 && written;
    written = ::close(fd) == 0 && written;
    if (written && ::rename(temporary.constData(), target.constData()) == 0)
        return true;
    ::unlink(temporary.constData());
    return false;
}

} // namespace

QString withFileFieldEnds(QString text) {
    text.replace(QChar(0), QChar(kFileFieldEnd));
    return text;
}

QString exchangeText(const QString& text) {
    return QString::fromUtf8(withFileFieldEnds(text).toUtf8());
}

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
    return replaceWhole(path, bytes);
}

bool writeTextsForDevice(const QString& path, const QStringList& texts) {
    QByteArray bytes(kByteOrderMark);
    for (const QString& text : texts)
        bytes += withFileFieldEnds(text).toUtf8() + "\r\n";
    // Nothing to remove, or nothing we could remove: then the write decides.
    QFile::remove(path);
    return writeAll(path, bytes);
}

bool exchangeLineEquals(const QString& path, const QString& text, int index) {
    std::optional<QByteArray> bytes = readAll(path);
    if (!bytes)
        throw std::runtime_error(
            QStringLiteral("Cannot open file \"%1\".").arg(path).toStdString());
    const bool utf8 = bytes->startsWith(kByteOrderMark);
    if (utf8)
        bytes->remove(0, 3);
    const QList<QByteArray> lines = splitExchangeLines(std::move(*bytes));
    if (index < 0 || index >= lines.size())
        throw std::runtime_error(
            QStringLiteral("List index out of bounds (%1)").arg(index).toStdString());
    const QByteArray& line = lines.at(index);
    return (utf8 ? QString::fromUtf8(line) : fromAnsi(line)) == text;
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
