/*
 * Converts between lines of the exchange file and device records. encodeRecord() turns one UTF-8
 * line into FE, a 16-bit length, FF, the code-page text and an even-length pad, while RecordParser
 * takes device memory one byte at a time, first through a four-byte head and then through a
 * countdown of body bytes, and finish() collects the record's text and readies the parser for the
 * next head.
 */
#include "link/device_records.h"

#include "link/code_page.h"

#include <QString>

namespace zorvane::link {

QByteArray encodeRecord(const QByteArray& line) {
    QByteArray utf8 = line;
    // The field end becomes NUL, which the code page keeps as byte 0.
    utf8.replace('\x12', '\0');
    QByteArray data = toAnsi(QString::fromUtf8(utf8));
    // Drops both the characters the code page lacks and real question marks.
    data.replace("?", "");
    const auto length = static_cast<quint32>(data.size());
    QByteArray record;
    record.reserve(data.size() + 5);
    record.append('\xFE');
    record.append(static_cast<char>(length & 0xFF));
    record.append(static_cast<char>((length >> 8) & 0xFF));
    record.append('\xFF');
    record.append(data);
    // Three text bytes make a record of 7 bytes, padded to 8.
    if (record.size() % 2 != 0)
        record.append('\xFF');
    return record;
}

void RecordParser::feed(const char* bytes, qsizetype count) {
    for (qsizetype i = 0; i < count; ++i)
        feed(bytes[i]);
}

void RecordParser::feed(char byte) {
    if (malformed_)
        return;
    if (headerTaken_ < 4) {
        // Every record is written with both marks: memory without them was not written by a
        // load, and its lengths mean nothing.
        const auto b = static_cast<unsigned char>(byte);
        if ((headerTaken_ == 0 && b != 0xFE) || (headerTaken_ == 3 && b != 0xFF)) {
            malformed_ = true;
            return;
        }
        if (headerTaken_ == 1)
            length_ = b;
        else if (headerTaken_ == 2)
            length_ |= quint32(b) << 8;
        if (++headerTaken_ == 4) {
            // The pad byte is counted too: length 3 leaves 4 body bytes, length 4 leaves 4.
            bodyLeft_ = length_ + (length_ % 2);
            // A zero-length record ends at its head: counted, but with no text.
            if (bodyLeft_ == 0)
                finish();
        }
        return;
    }
    // The pad byte is not kept, and NUL is stored back as 0x12.
    if (static_cast<quint32>(text_.size()) < length_)
        text_.append(byte == '\0' ? '\x12' : byte);
    if (--bodyLeft_ == 0)
        finish();
}

void RecordParser::finish() {
    ++completed_;
    // Empty texts are left out of texts(), though completed() still counts them.
    if (!text_.isEmpty())
        texts_.append(fromAnsi(text_).toUtf8());
    text_.clear();
    headerTaken_ = 0;
    length_ = 0;
    bodyLeft_ = 0;
}

} // namespace zorvane::link
