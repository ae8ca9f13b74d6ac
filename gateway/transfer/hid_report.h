#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace zorvane::gateway {

// Commands of the device over HID.
enum class HidCommand : quint8 {
    Count = 8,
    Clear = 11,
    ReadWord = 12,
    WriteWord = 13,
    ReadBlock = 14,
};

// The output report the gateway sends, report id 1. It is kept from command to command: the
// bytes a command does not set still hold what the previous command put there, as the device
// has always seen them.
class OutputReport {
public:
    static constexpr char kReportId = 1;

    void count();
    void clear();
    void readWord(quint16 address);
    void writeWord(quint16 address, quint16 word);
    void readBlock(quint16 address);

    // The report as sent, `length` bytes (the device's output report length).
    QByteArray bytes(int length) const;

private:
    void set(HidCommand command);
    void setAddress(quint16 address);

    unsigned char head_[6] = {};
};

} // namespace zorvane::gateway
