#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace zorvane::emulator {

// What can go wrong with an emulated device, set by tests and by the demo's console.
struct Faults {
    // Commands that get no answer: after `dropSkip` more matching commands pass, the next
    // `dropAnswers` ones (-1: all) go unanswered. Matching: command `dropCommand`, or any
    // command while it is -1.
    int dropAnswers = 0;
    int dropSkip = 0;
    int dropCommand = -1;
    // Every answer comes this many milliseconds late.
    int lateAnswerMs = 0;
    // After this many more commands (answered first) the device unplugs itself; -1 never.
    int unplugAfter = -1;
    // A write word at this address is answered but not stored, so its read-back differs: the
    // next `wrongWordWrites` writes there (-1: every one).
    std::optional<quint16> wrongWordAt;
    int wrongWordWrites = -1;
    // The count command answers this instead of the records it finds: a count that does not
    // match the memory.
    std::optional<quint8> countAnswer;
    // Serial only: the next n answer frames carry a broken CRC, or come after a burst of noise.
    int crcErrors = 0;
    int noise = 0;

    // Counts one command against the drop rule; true when it must go unanswered.
    bool takeDrop(quint8 command);
};

// The device's memory and the answers its firmware gives, shared by the HID and the serial
// side. Erased memory reads as FF.
class DeviceModel {
public:
    static constexpr int kMemorySize = 65536;
    static constexpr int kInputReportData = 64;

    DeviceModel();

    void erase();
    quint8 byteAt(int address) const { return memory_[static_cast<size_t>(address)]; }
    QByteArray memory(int from = 0, int count = kMemorySize) const;
    void setMemory(int from, QByteArrayView bytes);
    quint16 wordAt(quint16 address) const;

    // The records stored from address 0 on, as their data bytes (device code page, NUL field
    // ends), up to the first byte that does not start a record.
    QList<QByteArray> records() const;

    // The answer to one HID output report (report id first): an input report of id 1 and
    // kInputReportData data bytes, or none for a command the device does not know.
    std::optional<QByteArray> answerHid(QByteArrayView report, Faults& faults);

    // The payload of the answer to one serial command, or none.
    std::optional<QByteArray> answerSerial(quint8 command, QByteArrayView payload, Faults& faults);

    QString product = QStringLiteral("Zorvane device emulator");
    QString serial = QStringLiteral("EMU-0001");

private:
    void store(quint16 address, quint16 word, Faults& faults);

    std::array<quint8, kMemorySize> memory_{};
};

// Device-side CRC-16/MODBUS and frame, kept apart from the gateway's own so that each checks
// the other.
quint16 frameCrc(QByteArrayView bytes);
QByteArray frame(quint8 command, QByteArrayView payload);

// Human-readable forms for the demo's console.
QString describeRecord(const QByteArray& data);
QString hexDump(const QByteArray& bytes, int baseAddress);

} // namespace zorvane::emulator
