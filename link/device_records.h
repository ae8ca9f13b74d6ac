#pragma once

#include <QByteArray>
#include <QList>

namespace zorvane::link {

// The device holds its texts as records stored back to back from address 0:
// FE, length low, length high, FF, the text in the device code page (NUL ends a field), and one
// FF pad byte when the record would otherwise have an odd length.
inline constexpr int kDeviceMemorySize = 65536;
// The device counts its records in one byte.
inline constexpr int kDeviceMaxRecords = 255;

// Encodes one line of the exchange file (UTF-8 bytes, U+0012 as field end). Characters the
// code page lacks, a byte-order mark among them, and every '?' are left out.
QByteArray encodeRecord(const QByteArray& line);

// Takes the device memory byte by byte, as it is read block after block, and collects the texts
// of the records it completes. A record's bytes may span any number of blocks.
class RecordParser {
public:
    void feed(char byte);
    void feed(const char* bytes, qsizetype count);

    // Records whose last byte has been taken, with or without text.
    int completed() const { return completed_; }
    // A record's head lacked its marks: what follows is no record, and nothing more is taken.
    bool malformed() const { return malformed_; }

    // The non-empty texts, in device order, as UTF-8 with U+0012 for every NUL.
    const QList<QByteArray>& texts() const { return texts_; }

private:
    void finish();

    int headerTaken_ = 0;
    quint32 length_ = 0;
    quint32 bodyLeft_ = 0; // data bytes and the pad byte still to come
    QByteArray text_;
    int completed_ = 0;
    bool malformed_ = false;
    QList<QByteArray> texts_;
};

} // namespace zorvane::link
