#include "gateway/transfer/device_transfer.h"

#include "gateway/transfer/hid_tracker.h"
#include "link/device_records.h"
#include "link/event_wait.h"
#include "link/gateway_log.h"
#include "link/link_protocol.h"

#include <QScopeGuard>

namespace zorvane::gateway {

namespace {
quint16 wordAt(const QByteArray& record, qsizetype i) {
    return static_cast<quint16>(static_cast<unsigned char>(record[i]) |
                                (static_cast<unsigned char>(record[i + 1]) << 8));
}
} // namespace

DeviceTransfer::DeviceTransfer(HidTracker& tracker, QString workspace, Log log)
    : tracker_(tracker), log_(std::move(log)), serial_(std::move(workspace)) {}

bool DeviceTransfer::repeat(const std::function<bool()>& attempt) {
    for (int attempts = kAttempts; attempts > 0; --attempts) {
        if (attempt())
            return true;
        // An answer was waited for in the event loop already; only a failed attempt gives
        // the events one more pass (a removal, say) before it is tried again.
        link::processPendingEvents();
    }
    return false;
}

bool DeviceTransfer::sendAndWait() {
    HidDevice* device = tracker_.current();
    if (!device)
        return false;
    tracker_.received = 0;
    if (!device->writeOutputReport(report_.bytes(device->outputReportLength())))
        return false;
    // The device may be unplugged while we wait; only the tracker is looked at from here on.
    return tracker_.waitForInputReport(kAnswerTimeoutMs);
}

int DeviceTransfer::hidCount() {
    report_.count();
    return sendAndWait() ? tracker_.replyBuffer[1] : -1;
}

bool DeviceTransfer::hidClear() {
    report_.clear();
    return sendAndWait();
}

bool DeviceTransfer::hidWriteWord(quint16 address, quint16 word) {
    report_.writeWord(address, word);
    return sendAndWait();
}

bool DeviceTransfer::hidReadWord(quint16 address, quint16 expected) {
    report_.readWord(address);
    return sendAndWait() && tracker_.replyBuffer[1] == (expected & 0xFF) &&
           tracker_.replyBuffer[2] == (expected >> 8);
}

bool DeviceTransfer::hidReadBlock(quint16 address, QByteArray* block) {
    report_.readBlock(address);
    if (!sendAndWait())
        return false;
    *block = QByteArray(reinterpret_cast<const char*>(tracker_.replyBuffer), kBlockSize);
    return true;
}

bool DeviceTransfer::clear() {
    return useHid_ ? hidClear() : serial_.clear();
}

bool DeviceTransfer::writeWord(quint16 address, quint16 word) {
    return useHid_ ? hidWriteWord(address, word) : serial_.writeWord(address, word);
}

bool DeviceTransfer::readWord(quint16 address, quint16 expected) {
    return useHid_ ? hidReadWord(address, expected) : serial_.readWord(address, expected);
}

QByteArray DeviceTransfer::notFound() const {
    // A device that is there but may not be used tells the user what to do about it.
    return tracker_.deniedDevice() ? link::kReplyNotPermitted : link::kReplyNoDevice;
}

bool DeviceTransfer::searchForLoading() {
    tracker_.retake();
    for (int attempts = kAttempts; attempts > 0; --attempts) {
        bool found = false;
        if (HidDevice* device = tracker_.current()) {
            productText_ = device->productString();
            serialText_ = device->serialString();
            useHid_ = true;
            found = true;
        } else {
            useHid_ = false;
            found = serial_.scan(&productText_, &serialText_);
        }
        link::processPendingEvents();
        if (found)
            return true;
    }
    return false;
}

bool DeviceTransfer::searchForReading() {
    tracker_.retake();
    for (int attempts = kAttempts; attempts > 0; --attempts) {
        if (tracker_.current()) {
            useHid_ = true;
            return true;
        }
        link::processPendingEvents();
    }
    return false;
}

QByteArray DeviceTransfer::loadDevice(const QList<QByteArray>& lines) {
    serial_.reset();
    if (!searchForLoading())
        return notFound();
    // A serial port stays open for the whole load, its control lines still.
    if (!useHid_ && !serial_.openPort())
        return link::kReplyNoDevice;
    const auto closePort = qScopeGuard([this] { serial_.closePort(); });

    QList<QByteArray> records;
    qsizetype total = 0;
    for (qsizetype i = useHid_ ? 0 : 1; i < lines.size(); i += 2) {
        records.append(link::encodeRecord(lines[i]));
        total += records.last().size();
    }
    // Addresses are 16 bits wide and the count is one byte: a load that does not fit is refused
    // while the device still holds its previous content.
    if (total > link::kDeviceMemorySize || records.size() > link::kDeviceMaxRecords)
        return link::kReplyWriteFailed;

    if (!repeat([this] { return clear(); }))
        return link::kReplyWriteFailed;
    if (log_)
        log_(link::kLoadClearedLine + QStringLiteral(", %1 records to write").arg(records.size()));

    auto eachWord = [&](const std::function<bool(quint16, quint16)>& step) {
        quint32 address = 0;
        for (const QByteArray& record : std::as_const(records)) {
            for (qsizetype i = 0; i < record.size(); i += 2) {
                const quint16 word = wordAt(record, i);
                const auto at = static_cast<quint16>(address);
                if (!repeat([&] { return step(at, word); }))
                    return false;
                address += 2;
            }
        }
        return true;
    };
    if (!eachWord([this](quint16 a, quint16 w) { return writeWord(a, w); }))
        return link::kReplyWriteFailed;
    if (!eachWord([this](quint16 a, quint16 w) { return readWord(a, w); }))
        return link::kReplyVerifyFailed;
    return link::kReplyDone;
}

QByteArray DeviceTransfer::readDevice(QList<QByteArray>* texts) {
    texts->clear();
    if (!searchForReading())
        return notFound();
    int count = -1;
    if (!repeat([this, &count] { return (count = hidCount()) >= 0; }))
        return link::kReplyReadFailed;
    if (count == 0)
        return link::kReplyDeviceEmpty;

    // Only a read that took every record counts: one that breaks off gives nothing, so that the
    // caller never takes part of the device for all of it.
    link::RecordParser parser;
    for (quint32 address = 0; parser.completed() < count; address += kBlockSize) {
        // The last block ends at the top of memory; records claiming more cannot be there.
        if (address >= link::kDeviceMemorySize)
            return link::kReplyMemoryUnreadable;
        QByteArray block;
        if (!repeat([&] { return hidReadBlock(static_cast<quint16>(address), &block); }))
            return link::kReplyReadFailed;
        parser.feed(block.constData(), block.size());
        // What follows the last record in its block is no record, and need not read as one.
        if (parser.malformed() && parser.completed() < count)
            return link::kReplyMemoryUnreadable;
    }
    // Records are never written without a text: these were not written by a load.
    if (parser.texts().isEmpty())
        return link::kReplyMemoryUnreadable;
    *texts = parser.texts();
    return link::kReplyDone;
}

} // namespace zorvane::gateway
