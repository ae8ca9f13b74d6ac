/*
 * Builds each HID command in a six-byte head that persists across calls: every command writes the
 * report id and command code, then only the bytes it uses, so count() and clear() leave bytes 2 to
 * 5 as the previous command set them. bytes() pads that head with zeros, or cuts it, to the
 * device's report length.
 */
#include "gateway/transfer/hid_report.h"

#include <algorithm>

namespace zorvane::gateway {

void OutputReport::set(HidCommand command) {
    head_[0] = kReportId;
    head_[1] = static_cast<unsigned char>(command);
}

void OutputReport::setAddress(quint16 address) {
    head_[2] = static_cast<unsigned char>(address & 0xFF);
    // Little-endian: address 0x1234 puts 0x34 in byte 2 and 0x12 in byte 3.
    head_[3] = static_cast<unsigned char>(address >> 8);
}

void OutputReport::count() {
    set(HidCommand::Count);
}

void OutputReport::clear() {
    set(HidCommand::Clear);
}

void OutputReport::readWord(quint16 address) {
    set(HidCommand::ReadWord);
    setAddress(address);
    head_[4] = 2;
}

void OutputReport::writeWord(quint16 address, quint16 word) {
    set(HidCommand::WriteWord);
    setAddress(address);
    head_[4] = static_cast<unsigned char>(word & 0xFF);
    head_[5] = static_cast<unsigned char>(word >> 8);
}

void OutputReport::readBlock(quint16 address) {
    set(HidCommand::ReadBlock);
    setAddress(address);
    head_[4] = 0;
    head_[5] = 0;
}

QByteArray OutputReport::bytes(int length) const {
    QByteArray report(std::max(length, 0), '\0');
    std::copy_n(head_, std::min<qsizetype>(report.size(), sizeof head_), report.data());
    return report;
}

} // namespace zorvane::gateway
