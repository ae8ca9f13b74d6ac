/*
 * Builds a complete .zip archive in memory, without the 64-bit extension. Each entry gets a CRC-32
 * of its original bytes and stays deflated only when that is shorter. Local headers and data fill
 * one buffer while central directory entries fill another; the second is appended after the last
 * entry and closed by an end record that points back to it. Any size, offset or count too big for
 * its field, or any zlib failure, yields nothing.
 */
#include "app/core/report/zip_archive.h"

#include <QtEndian>

#include <limits>
#include <zlib.h>

namespace zorvane {
namespace {

constexpr quint32 kLocalHeader = 0x04034b50;
constexpr quint32 kCentralHeader = 0x02014b50;
constexpr quint32 kEndOfCentral = 0x06054b50;
constexpr quint16 kVersionNeeded = 20;         // deflate
constexpr quint16 kMadeByUnix = (3 << 8) | 20; // the attributes are Unix modes
constexpr quint16 kUtf8Names = 0x0800;         // general purpose flag 11
constexpr quint16 kMostCompressed = 0x0002;    // deflated at the highest level
constexpr quint32 kFileMode = 0100644;         // a plain file, rw-r--r--
constexpr quint16 kStored = 0;
constexpr quint16 kDeflated = 8;

// Fields of a .zip are little-endian whatever the host's byte order; put16 and put32 each append
// one such field.
void put16(QByteArray& out, quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}
void put32(QByteArray& out, quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// Raw deflate (no zlib header), as a .zip holds it; nothing when zlib fails.
std::optional<QByteArray> deflated(const QByteArray& data) {
    // A negative window size asks zlib for raw deflate, with no header or checksum; the CRC-32
    // goes into the .zip headers instead.
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    // deflateBound gives the most the output can take, so a single Z_FINISH call must end the
    // stream: any result but Z_STREAM_END is a failure, not a short buffer.
    QByteArray out(qsizetype(deflateBound(&z, uLong(data.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    if (rc != Z_STREAM_END)
        return std::nullopt;
    return out;
}

struct DosTime {
    quint16 time;
    quint16 date;
};

// Packs the time as hour, minute and halved seconds in one 16-bit field, and the year since 1980,
// month and day in the other. For 14:37:59 the time is (14<<11)|(37<<5)|29 = 28672+1184+29 =
// 29885, and the odd second is lost.
DosTime dosTime(const QDateTime& when) {
    const QDateTime local = when.toLocalTime();
    QDate d = local.date();
    QTime t = local.time();
    // A .zip counts years from 1980.
    if (d.year() < 1980) {
        d = QDate(1980, 1, 1);
        t = QTime(0, 0);
    }
    return {quint16((t.hour() << 11) | (t.minute() << 5) | (t.second() / 2)),
            quint16(((d.year() - 1980) << 9) | (d.month() << 5) | d.day())};
}

} // namespace

std::optional<QByteArray> zipArchive(const QList<ZipEntry>& entries, const QDateTime& modified) {
    constexpr qint64 kLimit = std::numeric_limits<quint32>::max();
    if (entries.size() > std::numeric_limits<quint16>::max())
        return std::nullopt;
    const DosTime at = dosTime(modified);
    QByteArray archive;
    QByteArray central;
    for (const ZipEntry& entry : entries) {
        const QByteArray name = entry.name.toUtf8();
        if (entry.content.size() >= kLimit || name.size() > std::numeric_limits<quint16>::max())
            return std::nullopt;
        const quint32 crc = quint32(crc32(crc32(0, nullptr, 0),
                                          reinterpret_cast<const Bytef*>(entry.content.constData()),
                                          uInt(entry.content.size())));
        std::optional<QByteArray> packed = deflated(entry.content);
        if (!packed)
            return std::nullopt;
        // Deflate never makes an empty entry shorter, so an empty or incompressible entry is
        // stored as it is and its flags drop the compression hint.
        const bool deflate = packed->size() < entry.content.size();
        const QByteArray& data = deflate ? *packed : entry.content;
        const quint16 method = deflate ? kDeflated : kStored;
        const qint64 offset = archive.size();
        // 30 is the fixed size of a local header; checking where this entry ends keeps its offset
        // and every later one within a 32-bit field.
        if (offset + 30 + name.size() + data.size() >= kLimit)
            return std::nullopt;

        // What the local header and the central directory's entry share, after their own first
        // fields.
        QByteArray common;
        put16(common, deflate ? kUtf8Names | kMostCompressed : kUtf8Names);
        put16(common, method);
        put16(common, at.time);
        put16(common, at.date);
        put32(common, crc);
        put32(common, quint32(data.size()));
        put32(common, quint32(entry.content.size()));
        put16(common, quint16(name.size()));
        put16(common, 0); // no extra field

        put32(archive, kLocalHeader);
        put16(archive, kVersionNeeded);
        archive += common;
        archive += name;
        archive += data;

        put32(central, kCentralHeader);
        put16(central, kMadeByUnix);
        put16(central, kVersionNeeded);
        central += common;
        put16(central, 0); // no comment
        put16(central, 0); // disk 0
        put16(central, 0); // no internal attributes
        // The Unix mode goes in the high half of the external attributes, which readers take as a
        // mode because the made-by field names Unix.
        put32(central, kFileMode << 16);
        put32(central, quint32(offset));
        central += name;
    }
    // The directory's start and size must fit the 32-bit fields of the end record.
    if (archive.size() + central.size() >= kLimit)
        return std::nullopt;
    const quint32 centralAt = quint32(archive.size());
    archive += central;
    put32(archive, kEndOfCentral);
    put16(archive, 0); // this disk
    put16(archive, 0); // the disk the directory starts on
    // The count appears twice, on this disk and in all, which are the same for a single-disk
    // archive.
    put16(archive, quint16(entries.size()));
    put16(archive, quint16(entries.size()));
    put32(archive, quint32(central.size()));
    put32(archive, centralAt);
    put16(archive, 0); // no comment
    return archive;
}

} // namespace zorvane
