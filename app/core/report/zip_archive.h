#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace zorvane {

// A file of a .zip archive: its name (UTF-8, "/" between folders) and content.
struct ZipEntry {
    QString name;
    QByteArray content;
};

// The .zip archive of `entries`, each deflated (stored as it is where deflating gains nothing),
// with its CRC-32, dated `modified` (local time, to the two seconds a .zip keeps) and readable by
// everyone who may read the archive. Nothing when the entries are too many or too large for an
// archive without the 64-bit extension (65,535 entries, 4 GiB), which a report never needs.
std::optional<QByteArray> zipArchive(const QList<ZipEntry>& entries, const QDateTime& modified);

} // namespace zorvane
