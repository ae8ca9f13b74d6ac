#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zorvane::link {

// The exchange file "stream.ini" carries device texts between the two programs, one per line,
// CR LF after every line. In the file a text's field ends (NUL in memory) stand as U+0012.
//
// To the device: written by the main program as UTF-8 with a byte-order mark, two lines per
// complex (its complex text, then its frequency text). From the device: written by the gateway
// as UTF-8 without a byte-order mark, one complex text per line.

inline constexpr char16_t kFileFieldEnd = 0x0012;

// `text` with every NUL as U+0012, as the file carries it.
QString withFileFieldEnds(QString text);

// A device text as the main program's check finds it in the file once written: field ends as
// U+0012, and whatever UTF-8 cannot carry (a lone surrogate) as U+FFFD.
QString exchangeText(const QString& text);

// Splits at CR, LF or CR LF. A line end after the last line opens no further line; the bytes
// end at the first NUL, if any.
QList<QByteArray> splitExchangeLines(QByteArray bytes);

// The files are read and written as link/workspace_files.h does: a link or a file of another
// user at the name is never read, and never written through.

// The gateway's reading: the file's lines as raw bytes (a byte-order mark stays in front of the
// first one). Empty when the file cannot be read, with the reason in `error`.
std::optional<QList<QByteArray>> readExchangeLines(const QString& path, QString* error = nullptr);

// Writes `lines` as they are, CR LF after each, as a new file that replaces the old one whole.
// False, with the reason in `error`, when it cannot be written; the old file is then kept.
bool writeExchangeLines(const QString& path, const QList<QByteArray>& lines,
                        QString* error = nullptr);

// The main program's writing before "FileToDevice": UTF-8 with a byte-order mark, every NUL of a
// text written as U+0012. The file is replaced whole, not written through: whatever stands at
// `path` (a link, a file of an earlier run we may not write) gives way to the new file.
bool writeTextsForDevice(const QString& path, const QStringList& texts);

// The main program's check after "FileToDevice": the file as it reads back, a text a line. The
// file's encoding comes from its byte-order mark: UTF-8 with one, the device code page without.
// Throws std::runtime_error when the file cannot be read.
QStringList readWrittenTexts(const QString& path);

// Whether line `index` (from 0) of the file read back reads as `text`. Throws std::runtime_error
// when the file has no such line.
bool exchangeLineEquals(const QStringList& lines, const QString& text, int index);

// The main program's reading after "DeviceToFile": the file has no byte-order mark and is taken
// in the device code page, one character per byte, so a name that was UTF-8 arrives as its bytes
// and the reader repairs it field by field.
std::optional<QStringList> readTextsFromDevice(const QString& path);

} // namespace zorvane::link
