/*
 * Emulates the device's firmware over a 64 KiB memory image. HID reports and serial commands
 * decode into a command number and a little-endian address, then read, write or erase that memory,
 * and a shared Faults object bends the answers. Stored records are walked from address 0 as a
 * chain of 4-byte headers, each followed by data padded to an even size. The free functions build
 * the device side's CRC-framed serial messages and render records and memory as text for a
 * console.
 */
#include "gateway/backends/device_model.h"

#include "link/code_page.h"

#include <algorithm>

namespace zorvane::emulator {

// Matching commands first use up dropSkip and only then count against dropAnswers. A negative
// dropAnswers is not decremented, so every later match is dropped. Example: dropAnswers 1 and
// dropSkip 2 let two matching commands through, drop the third, and answer all after it.
bool Faults::takeDrop(quint8 command) {
    if (dropAnswers == 0 || (dropCommand >= 0 && dropCommand != command))
        return false;
    if (dropSkip > 0) {
        --dropSkip;
        return false;
    }
    if (dropAnswers > 0)
        --dropAnswers;
    return true;
}

DeviceModel::DeviceModel() {
    erase();
}

void DeviceModel::erase() {
    memory_.fill(0xFF);
}

QByteArray DeviceModel::memory(int from, int count) const {
    // Both ends are clamped, so an out-of-range request shrinks instead of failing. From 65530
    // with count 100 yields the last 6 bytes, and a negative from starts at 0.
    from = std::clamp(from, 0, kMemorySize);
    count = std::clamp(count, 0, kMemorySize - from);
    return QByteArray(reinterpret_cast<const char*>(memory_.data()) + from, count);
}

void DeviceModel::setMemory(int from, QByteArrayView bytes) {
    // Bytes beyond the end of memory are dropped; a write does not wrap around to address 0.
    for (qsizetype i = 0; i < bytes.size() && from + i < kMemorySize; ++i)
        memory_[static_cast<size_t>(from + i)] = static_cast<quint8>(bytes[i]);
}

quint16 DeviceModel::wordAt(quint16 address) const {
    // Words are little endian, and the byte past the last address reads as erased, so
    // wordAt(0xFFFF) has FF as its high byte.
    const quint8 high = address + 1 < kMemorySize ? memory_[address + 1u] : 0xFF;
    return static_cast<quint16>(memory_[address] | (high << 8));
}

void DeviceModel::store(quint16 address, quint16 word, Faults& faults) {
    // The write at one address is swallowed while the caller is still answered, so memory keeps
    // its old word. A negative wrongWordWrites is not decremented, so every write there is lost.
    if (faults.wrongWordAt == address && faults.wrongWordWrites != 0) {
        if (faults.wrongWordWrites > 0)
            --faults.wrongWordWrites;
        return;
    }
    memory_[address] = static_cast<quint8>(word & 0xFF);
    // At the last address only the low byte fits.
    if (address + 1 < kMemorySize)
        memory_[address + 1u] = static_cast<quint8>(word >> 8);
}

QList<QByteArray> DeviceModel::records() const {
    QList<QByteArray> found;
    // A record header is FE, a 16-bit little-endian length, then FF. Example: FE 03 00 FF followed
    // by 3 data bytes puts the next header at 0 + 4 + 3 + 1 = 8.
    int at = 0;
    while (at + 4 <= kMemorySize && memory_[static_cast<size_t>(at)] == 0xFE &&
           memory_[static_cast<size_t>(at) + 3] == 0xFF) {
        const int length =
            memory_[static_cast<size_t>(at) + 1] | (memory_[static_cast<size_t>(at) + 2] << 8);
        const int next = at + 4 + length + (length % 2);
        // A length that runs past the end of memory ends the walk, and that record is not
        // returned.
        if (next > kMemorySize)
            break;
        found.append(memory(at + 4, length));
        at = next;
    }
    return found;
}

std::optional<QByteArray> DeviceModel::answerHid(QByteArrayView report, Faults& faults) {
    if (report.size() < 2)
        return std::nullopt;
    // Byte 0 is the report id, byte 1 the command and bytes 2 and 3 the address. Bytes past a
    // short report read as 0, so a two-byte report decodes with address 0.
    auto at = [&](int i) { return i < report.size() ? static_cast<quint8>(report[i]) : quint8(0); };
    const quint8 command = at(1);
    const auto address = static_cast<quint16>(at(2) | (at(3) << 8));
    // The answer is report id 1 followed by zeroed data. Most commands echo their number in the
    // first data byte, but 14 fills the first 32 bytes with memory instead.
    QByteArray answer(1 + kInputReportData, '\0');
    answer[0] = 1;
    char* data = answer.data() + 1;
    switch (command) {
    case 8: // count; more than a byte can say is never stored by one load
        data[0] = static_cast<char>(command);
        // An injected countAnswer replaces the real count; otherwise the count is capped at 255 to
        // fit one byte.
        data[1] = static_cast<char>(
            faults.countAnswer ? *faults.countAnswer : std::min<qsizetype>(records().size(), 255));
        break;
    case 11:
        erase();
        data[0] = static_cast<char>(command);
        break;
    case 12: {
        const quint16 word = wordAt(address);
        data[0] = static_cast<char>(command);
        data[1] = static_cast<char>(word & 0xFF);
        data[2] = static_cast<char>(word >> 8);
        break;
    }
    case 13:
        store(address, static_cast<quint16>(at(4) | (at(5) << 8)), faults);
        data[0] = static_cast<char>(command);
        break;
    case 14:
        // Bytes past the end of memory read as FF, as erased memory does.
        for (int i = 0; i < 32; ++i)
            data[i] = static_cast<char>(address + i < kMemorySize ? memory_[address + size_t(i)]
                                                                  : quint8(0xFF));
        break;
    default:
        return std::nullopt;
    }
    return answer;
}

std::optional<QByteArray> DeviceModel::answerSerial(quint8 command, QByteArrayView payload,
                                                    Faults& faults) {
    auto at = [&](int i) {
        return i < payload.size() ? static_cast<quint8>(payload[i]) : quint8(0);
    };
    const auto address = static_cast<quint16>(at(0) | (at(1) << 8));
    switch (command) {
    case 0:
        return link::toAnsi(product);
    case 1:
        return link::toAnsi(serial);
    case 11:
        // Erase needs exactly the payload ALL; anything else is refused with NO and leaves memory
        // as it was.
        if (payload != QByteArrayView("ALL"))
            return QByteArray("NO");
        erase();
        return QByteArray("OK");
    case 12: {
        const quint16 word = wordAt(address);
        QByteArray answer;
        answer.append(static_cast<char>(word & 0xFF)).append(static_cast<char>(word >> 8));
        return answer;
    }
    case 13:
        // A write needs exactly two address bytes and two word bytes.
        if (payload.size() != 4)
            return QByteArray("NO");
        store(address, static_cast<quint16>(at(2) | (at(3) << 8)), faults);
        return QByteArray("OK");
    default:
        return std::nullopt;
    }
}

// Starts at FFFF; each byte is XORed into the low end, then eight right shifts follow, with the
// polynomial A001 XORed in whenever a 1 shifts out.
quint16 frameCrc(QByteArrayView bytes) {
    quint16 crc = 0xFFFF;
    for (const char c : bytes) {
        crc ^= static_cast<quint8>(c);
        for (int i = 0; i < 8; ++i)
            crc = static_cast<quint16>((crc >> 1) ^ ((crc & 1) ? 0xA001 : 0));
    }
    return crc;
}

// A frame is AA, the command, a one-byte payload length, the payload, then the CRC over all of
// these, low byte first.
QByteArray frame(quint8 command, QByteArrayView payload) {
    QByteArray out;
    out.append('\xAA').append(static_cast<char>(command)).append(static_cast<char>(payload.size()));
    out.append(payload.data(), payload.size());
    const quint16 crc = frameCrc(out);
    out.append(static_cast<char>(crc & 0xFF)).append(static_cast<char>(crc >> 8));
    return out;
}

QString describeRecord(const QByteArray& data) {
    QString text;
    // NUL shows as {E}, 0x11 as {B}, and other control characters as two hex digits in braces; for
    // example, 0x0A becomes {0a}.
    for (const QChar c : link::fromAnsi(data)) {
        if (c == QChar(0))
            text += QStringLiteral("{E}");
        else if (c == QChar(0x11))
            text += QStringLiteral("{B}");
        else if (c.unicode() < 0x20)
            text += QStringLiteral("{%1}").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            text += c;
    }
    return text;
}

QString hexDump(const QByteArray& bytes, int baseAddress) {
    QString out;
    for (qsizetype row = 0; row < bytes.size(); row += 16) {
        // Each row has a four-digit hex address, then the hex bytes padded to 48 columns so that
        // the text column lines up on a short last row, then printable ASCII with dots for the
        // rest.
        out += QStringLiteral("%1 ").arg(baseAddress + row, 4, 16, QLatin1Char('0'));
        const QByteArray line = bytes.mid(row, 16);
        out += QString::fromLatin1(line.toHex(' ')).leftJustified(48);
        out += QLatin1Char(' ');
        for (const char c : line)
            out += (c >= 0x20 && c < 0x7F) ? QLatin1Char(c) : QLatin1Char('.');
        out += QLatin1Char('\n');
    }
    return out;
}

} // namespace zorvane::emulator
