// The device's byte formats: records, HID output reports, serial frames and their CRC, the
// receive buffer's rules, and the output report length taken from a report descriptor.
#include "gateway/transfer/hid_report.h"
#include "gateway/transfer/report_descriptor.h"
#include "gateway/transfer/serial_frame.h"
#include "link/device_records.h"

#include <gtest/gtest.h>

#include <QByteArray>

using namespace zorvane::gateway;
using namespace zorvane::link;

namespace {

QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

// Renders bytes as spaced hex, so a failed comparison prints readable bytes.
std::string show(const QByteArray& bytes) {
    return bytes.toHex(' ').toStdString();
}

} // namespace

TEST(Records, EncodeLine) {
    struct Case {
        const char* name;
        QByteArray line;
        QByteArray record;
    };
    // Each record is four header bytes, then the encoded text, then a 0xFF pad when the text
    // length is odd: 5 text bytes give 10 bytes in all, and 6 give exactly 10 with no pad.
    const Case cases[] = {
        {"5 bytes get a pad byte", "ABCDE", hex("fe0500ff4142434445ff")},
        {"6 bytes need none", "ABCDEF", hex("fe0600ff414243444546")},
        {"field ends become NUL",
         "\x11"
         "A\x12"
         "B\x12",
         hex("fe0500ff1141004200ff")},
        {"byte-order mark dropped",
         "\xEF\xBB\xBF"
         "AB",
         hex("fe0200ff4142")},
        {"question marks removed", "A?B?", hex("fe0200ff4142")},
        {"Cyrillic in Windows-1251", "\xD0\xA3\xD1\x82\xD1\x80\xD0\xBE", hex("fe0400ffd3f2f0ee")},
        {"characters the code page lacks are left out",
         "A\xE2\x98\xBA"
         "B\xF0\x9F\x98\x80"
         "C\xE2\x82\xAC",
         hex("fe0400ff41424388")},
        {"invalid UTF-8 is left out",
         "A\xFF"
         "B",
         hex("fe0200ff4142")},
        {"empty line", "", hex("fe0000ff")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(show(encodeRecord(c.line)), show(c.record)) << c.name;
}

TEST(Records, LengthAboveOneByte) {
    const QByteArray record = encodeRecord(QByteArray(300, 'x'));
    // 300 text bytes plus the 4-byte header make 304. The length 300 is 0x012C, stored low byte
    // first as 2c 01.
    EXPECT_EQ(record.size(), 304);
    EXPECT_EQ(show(record.left(4)), "fe 2c 01 ff");
}

TEST(RecordParser, ReadsTheRecordOfFiveBytes) {
    RecordParser parser;
    const QByteArray bytes = hex("fe0500ff1141004200ff");
    parser.feed(bytes.constData(), bytes.size());
    EXPECT_EQ(parser.completed(), 1);
    ASSERT_EQ(parser.texts().size(), 1);
    EXPECT_EQ(parser.texts()[0], QByteArray("\x11"
                                            "A\x12"
                                            "B\x12"));
}

TEST(RecordParser, RecordsSpanningBlockBoundaries) {
    // Records of odd and even lengths, one longer than a block, an empty one, and Cyrillic,
    // read as the device delivers them: 32 bytes at a time.
    const QList<QByteArray> lines = {QByteArray(29, 'a'), QByteArray(70, 'b'), "",
                                     "\x11\xD0\xA3\x12"
                                     "c",
                                     QByteArray(1, 'd')};
    QByteArray memory;
    for (const QByteArray& line : lines)
        memory += encodeRecord(line);
    memory += QByteArray(64, '\xFF'); // erased memory after the last record

    RecordParser parser;
    // Feeds fixed 32-byte blocks until all five records are complete. The assertion stops the loop
    // if the parser never gets there.
    for (qsizetype at = 0; parser.completed() < lines.size(); at += 32) {
        ASSERT_LT(at, memory.size());
        parser.feed(memory.constData() + at, 32);
    }
    // The empty record is counted among the five completed, though it adds nothing to `texts()`.
    EXPECT_EQ(parser.completed(), 5);
    const QList<QByteArray> expected = {QByteArray(29, 'a'), QByteArray(70, 'b'),
                                        "\x11\xD0\xA3\x12"
                                        "c",
                                        QByteArray(1, 'd')};
    EXPECT_EQ(parser.texts(), expected); // the empty record counts but gives no text
}

TEST(OutputReport, BytesOfEachCommand) {
    OutputReport report;
    // Byte 0 is report id 01, byte 1 is the command, then the address and the value each low byte
    // first: address 0 gives 00 00, and 0x05FE gives fe 05.
    report.writeWord(0, 0x05FE);
    EXPECT_EQ(show(report.bytes(6)), "01 0d 00 00 fe 05");
    report.readBlock(288);
    // 288 is 0x0120, written as 20 01.
    EXPECT_EQ(show(report.bytes(6)), "01 0e 20 01 00 00");
    report.writeWord(0x1234, 0xBEEF);
    report.clear(); // keeps what the write left in bytes 2 to 5
    EXPECT_EQ(show(report.bytes(6)), "01 0b 34 12 ef be");
    report.readWord(0x0102);
    EXPECT_EQ(show(report.bytes(6)), "01 0c 02 01 02 be");
    // `count` changes only the command byte, leaving bytes 2 to 5 as `readWord` left them.
    report.count();
    EXPECT_EQ(show(report.bytes(6)), "01 08 02 01 02 be");
}

TEST(OutputReport, SentAtTheDeviceLength) {
    OutputReport first;
    EXPECT_EQ(show(first.bytes(6)), "00 00 00 00 00 00"); // nothing set before the first command
    first.clear();
    // Asking for more bytes than were set pads with zeros to the device's length; `bytes(3)` below
    // shows that a shorter request cuts instead.
    const QByteArray report = first.bytes(65);
    ASSERT_EQ(report.size(), 65);
    EXPECT_EQ(show(report.left(2)), "01 0b");
    EXPECT_EQ(report.mid(2), QByteArray(63, '\0'));
    EXPECT_EQ(show(first.bytes(3)), "01 0b 00");
}

TEST(SerialFrame, CrcCheckValue) {
    // 0x4B37 is the well-known CRC-16/MODBUS check value for the nine ASCII digits.
    EXPECT_EQ(crc16Modbus(kCrcStart, "123456789"), 0x4B37);
}

TEST(SerialFrame, FramesAsSent) {
    EXPECT_EQ(show(serialFrame(0, {})), "aa 00 00 51 e0");
    EXPECT_EQ(show(serialFrame(11, "ALL")), "aa 0b 03 41 4c 4c d8 b5");
    EXPECT_EQ(show(serialFrame(13, hex("0000fe05"))), "aa 0d 04 00 00 fe 05 61 b4");
    // The CRC is appended so that running the CRC over the whole frame gives 0, a quick test of an
    // intact frame.
    for (const QByteArray& frame : {serialFrame(0, {}), serialFrame(13, hex("0000fe05"))})
        EXPECT_EQ(crc16Modbus(kCrcStart, frame), 0); // a frame with its CRC checks to 0
}

TEST(FrameReceiver, TestsOfTheBuffer) {
    const QByteArray ok = serialFrame(11, "OK");
    QByteArray badCrc = ok;
    // Flips the lowest bit of the last CRC byte to break the check.
    badCrc[badCrc.size() - 1] = static_cast<char>(badCrc[badCrc.size() - 1] ^ 1);
    QByteArray length31 = serialFrame(12, QByteArray(31, 'x'));
    QByteArray command33 = serialFrame(33, "OK");
    struct Case {
        const char* name;
        QList<QByteArray> chunks; // appended one by one, with one test after each
        bool answered;            // after the last chunk
        qsizetype left;           // bytes kept in the buffer afterwards
    };
    const Case cases[] = {
        {"whole frame", {ok}, true, 0},
        {"frame in pieces", {ok.left(4), ok.mid(4)}, true, 0},
        {"bytes after the frame are dropped", {ok + "\xAA\x0B"}, true, 0},
        {"fewer than 6 bytes wait", {ok.left(5)}, false, 5},
        {"incomplete frame waits", {serialFrame(12, "ab").left(6)}, false, 6},
        {"wrong start byte empties the buffer", {"\x55" + ok}, false, 0},
        {"noise before the frame loses it", {hex("00ff33"), ok}, false, 0},
        {"length 31 is discarded", {length31.left(40)}, false, 0},
        {"command 33 is discarded", {command33}, false, 0},
        {"wrong CRC is discarded", {badCrc}, false, 0},
        {"a frame after discarded noise", {hex("0102030405060708"), ok}, true, 0},
    };
    // A fresh receiver per case, with `take()` after every chunk, so the result reflects the
    // buffer as it stands after the final chunk.
    for (const Case& c : cases) {
        FrameReceiver receiver;
        std::optional<SerialAnswer> answer;
        for (const QByteArray& chunk : c.chunks) {
            receiver.append(chunk);
            answer = receiver.take();
        }
        EXPECT_EQ(answer.has_value(), c.answered) << c.name;
        EXPECT_EQ(receiver.size(), c.left) << c.name;
        if (answer) {
            EXPECT_EQ(answer->command, 11) << c.name;
            EXPECT_EQ(answer->payload, QByteArray("OK")) << c.name;
        }
    }
}

TEST(FrameReceiver, ReadsInChunksWhileBelowOneHundredBytes) {
    FrameReceiver receiver;
    // After 5 bytes the receiver still asks for more; once 100 bytes in total are buffered it
    // stops asking.
    receiver.append(QByteArray(5, '\xAA'));
    EXPECT_TRUE(receiver.wantsMore());
    receiver.append(QByteArray(95, '\xAA'));
    EXPECT_FALSE(receiver.wantsMore());
}

TEST(ReportDescriptor, OutputReportLength) {
    // Vendor page, report 1: 64 bytes in, 64 bytes out.
    const QByteArray vendor = hex("0600ff0901a1018501090175089540150026ff0081020902954091"
                                  "02c0");
    // Report 1 with 8 bytes out, report 2 with 32 bytes out, pushed and popped globals.
    const QByteArray twoReports = hex("0600ff0901a10185017508950891028502a4952091") + hex("02b4c0");
    struct Case {
        const char* name;
        QByteArray descriptor;
        std::optional<int> length;
    };
    // Lengths include the report id byte: a 64-byte report gives 65, and of 8- and 32-byte reports
    // the longer one counts and gives 33. Input-only descriptors, a final item cut short of its
    // data byte, and a pop without a push all give no length.
    const Case cases[] = {
        {"vendor report of 64 bytes", vendor, 65},
        {"the longest report counts", twoReports, 33},
        {"no output report", hex("0600ff0901a1018501750895088102c0"), std::nullopt},
        {"cut short", vendor.left(vendor.size() - 3).append('\x95'), std::nullopt},
        {"pop without push", hex("b4"), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(outputReportLength(c.descriptor), c.length) << c.name;
}
