#pragma once

#include "gateway/transfer/hid_report.h"
#include "gateway/transfer/serial_link.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace zorvane::gateway {

class HidTracker;

// Loading the device with the exchange file's texts and reading its texts back, over the
// current HID device or, for loading, a device on a serial port. Runs on the thread of the
// tracker; every wait for the device processes events.
class DeviceTransfer {
public:
    static constexpr int kAttempts = 10;
    static constexpr int kBlockSize = 32;

    using Log = std::function<void(const QString& line)>;

    DeviceTransfer(HidTracker& tracker, QString workspace, Log log = {});

    // Loads `lines` (the exchange file's lines: complex texts at even positions, frequency
    // texts at odd ones) and verifies every word. Returns kReplyDone, kReplyNoDevice,
    // kReplyWriteFailed or kReplyVerifyFailed, or kReplyNotPermitted when a device of ours is
    // there that this user may not open.
    QByteArray loadDevice(const QList<QByteArray>& lines);

    // Reads the device's texts (UTF-8, U+0012 for NUL) into `texts`, all of them or none.
    // Returns kReplyDone, kReplyNoDevice (or kReplyNotPermitted) when no device was found,
    // kReplyDeviceEmpty when it holds no record, kReplyReadFailed when the device stopped
    // answering part-way, and kReplyMemoryUnreadable when its memory does not read as records.
    QByteArray readDevice(QList<QByteArray>* texts);

    bool useHid() const { return useHid_; }
    const QString& productText() const { return productText_; }
    const QString& serialText() const { return serialText_; }

    // Single HID commands, each waiting for its answer. The count is -1 without an answer.
    int hidCount();
    bool hidClear();
    bool hidReadWord(quint16 address, quint16 expected);
    bool hidWriteWord(quint16 address, quint16 word);
    bool hidReadBlock(quint16 address, QByteArray* block);

private:
    bool sendAndWait();
    bool searchForLoading();
    QByteArray notFound() const;
    bool searchForReading();
    static bool repeat(const std::function<bool()>& attempt);

    bool clear();
    bool writeWord(quint16 address, quint16 word);
    bool readWord(quint16 address, quint16 expected);

    HidTracker& tracker_;
    Log log_;
    SerialLink serial_;
    OutputReport report_;
    bool useHid_ = false;
    QString productText_;
    QString serialText_;
};

} // namespace zorvane::gateway
