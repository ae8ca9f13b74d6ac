#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace zorvane {

// Texts of the tables "languages" and "libraries" are stored as the decimal values of their
// UTF-16 code units joined by ".": "abc" is "97.98.99".
QString encodeStoredText(const QString& input);
// The same, as the ASCII bytes that go into the table.
QByteArray encodeStoredTextBytes(QStringView input);

// Reads the stored form back. Pieces are split at "." and line breaks, empty pieces dropped;
// a piece that is not a number counts as 0, and a 0 ends the text. So plain text decodes to
// the empty text, which is how an unencoded table is recognised.
QString decodeStoredText(const QString& input);
QString decodeStoredText(QByteArrayView utf8);

} // namespace zorvane
