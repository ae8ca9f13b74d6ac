#include "gateway/transfer/device_transfer.h"

#include "gateway/transfer/hid_tracker.h"
#include "link/device_records.h"
#include "link/event_wait.h"
#include "link/gateway_log.h"
#include "link/link_protocol.h"

#include <QScopeGuard>
#include <QVarLengthArray>

#include <algorithm>

namespace zorvane::gateway {

namespace {
quint16 wordAt(const QByteArray& record, qsizetype i) {
    return static_cast<quint16>(static_cast<unsigned char>(record[i]) |
                                (static_cast<unsigned char>(record[i + 1]) << 8));
}

QString seconds(qint64 ms) {
    return QString::number(double(ms) / 1000.0, 'f', 1) + QStringLiteral(" s");
}

QString duration(qint64 ms) {
    return ms < 120000 ? seconds(ms)
                       : QString::number((ms + 59999) / 60000) + QStringLiteral(" min");
}

// How often the window hears how far a large complex is.
constexpr qint64 kReportEveryMs = 200;
} // namespace

DeviceTransfer::DeviceTransfer(HidTracker& tracker, QString workspace, Log log)
    : tracker_(tracker), log_(std::move(log)), serial_(std::move(workspace)) {}

bool DeviceTransfer::repeat(const std::function<bool()>& attempt, bool stoppable) {
    for (int attempts = kAttempts; attempts > 0; --attempts) {
        if (stoppable && !goOn())
            return false;
        const bool answered = attempt();
        if (stoppable && pace_)
            pace_->count();
        if (answered)
            return true;
        // An answer was waited for in the event loop already; only a failed attempt gives
        // the events one more pass (a removal, say) before it is tried again.
        link::processPendingEvents();
    }
    return false;
}

bool DeviceTransfer::sendAndWait(int ms) {
    HidDevice* device = tracker_.current();
    if (!device)
        return false;
    tracker_.received = 0;
    if (!device->writeOutputReport(report_.bytes(device->outputReportLength())))
        return false;
    // The device may be unplugged while we wait; only the tracker is looked at from here on.
    return tracker_.waitForInputReport(ms);
}

DeviceTransfer::Pace DeviceTransfer::probe(int* count) {
    for (int tries = 2; tries > 0; --tries) {
        QElapsedTimer answer;
        answer.start();
        report_.count();
        if (!sendAndWait(kProbeWaitMs))
            return Pace::Silent;
        *count = tracker_.replyBuffer[1];
        if (answer.elapsed() <= kProbeLimitMs)
            return Pace::Quick;
        note(QStringLiteral("the device took %1 ms to answer its count").arg(answer.elapsed()));
    }
    return Pace::Slow;
}

void DeviceTransfer::begin(const char* name, const Watch& watch) {
    operation_ = QLatin1String(name);
    watch_ = &watch;
    pace_.reset();
    stopReply_.clear();
    sinceReport_.invalidate();
    sinceBegin_.start();
    lastReported_.reset();
    quartersLogged_ = 0;
    if (watch.device)
        watch.device({productText_, serialText_});
}

void DeviceTransfer::end() {
    watch_ = nullptr;
    pace_.reset();
}

bool DeviceTransfer::goOn() {
    if (!stopReply_.isEmpty())
        return false;
    if (watch_ && watch_->stopAsked && watch_->stopAsked())
        stopReply_ = link::kReplyCanceled;
    else if (pace_ && pace_->exceeded())
        stopReply_ = link::kReplyTooSlow;
    return stopReply_.isEmpty();
}

void DeviceTransfer::report(const link::TransferProgress& progress) {
    // The window hears of each complex and stage begun, and within a large complex every
    // kReportEveryMs; the log of each quarter of the operation.
    const bool news = !lastReported_ || lastReported_->stage != progress.stage ||
                      lastReported_->complex != progress.complex;
    if (watch_ && watch_->progress &&
        (news || progress.done == progress.total || sinceReport_.hasExpired(kReportEveryMs))) {
        watch_->progress(progress);
        lastReported_ = progress;
        sinceReport_.start();
    }
    const int quarter = progress.total > 0 ? int(progress.done * 4 / progress.total) : 0;
    if (quarter > quartersLogged_ && quarter < 4) {
        quartersLogged_ = quarter;
        note(QStringLiteral("%1% after %2, at complex %3 of %4")
                 .arg(quarter * 25)
                 .arg(seconds(sinceBegin_.elapsed()))
                 .arg(progress.complex)
                 .arg(progress.complexes));
    }
}

void DeviceTransfer::note(const QString& line) const {
    if (log_)
        log_(operation_ + QStringLiteral(": ") + line);
}

QString DeviceTransfer::stopLine() const {
    if (stopReply_ == link::kReplyCanceled)
        return QStringLiteral("stopped as the window asked, after %1")
            .arg(seconds(sinceBegin_.elapsed()));
    if (!pace_)
        return QStringLiteral("stopped: the device answers too slowly (its count took more "
                              "than %1 ms twice)")
            .arg(kProbeLimitMs);
    return QStringLiteral("stopped: the device answers too slowly, %1 commands in %2 (it may "
                          "take %3 ms a command and lag %4 at most)")
        .arg(pace_->commands())
        .arg(seconds(pace_->elapsedMs()))
        .arg(useHid_ ? kHidCommandMs : kSerialCommandMs)
        .arg(seconds(kStallGraceMs));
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
    productText_.clear();
    serialText_.clear();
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
    productText_.clear();
    serialText_.clear();
    for (int attempts = kAttempts; attempts > 0; --attempts) {
        if (HidDevice* device = tracker_.current()) {
            productText_ = device->productString();
            serialText_ = device->serialString();
            useHid_ = true;
            return true;
        }
        link::processPendingEvents();
    }
    return false;
}

QByteArray DeviceTransfer::loadDevice(const QList<QByteArray>& lines, const Watch& watch,
                                      link::DeviceHolds* held) {
    serial_.reset();
    if (!searchForLoading())
        return notFound();
    // A serial port stays open for the whole load, its control lines still.
    if (!useHid_ && !serial_.openPort())
        return link::kReplyNoDevice;
    const auto closePort = qScopeGuard([this] { serial_.closePort(); });

    QList<QByteArray> records;
    QByteArray image; // the records one after the other, as the memory will hold them
    for (qsizetype i = useHid_ ? 0 : 1; i < lines.size(); i += 2) {
        records.append(link::encodeRecord(lines[i]));
        image += records.last();
    }
    const qsizetype total = image.size();
    // Addresses are 16 bits wide and the count is one byte: a load that does not fit is refused
    // while the device still holds its previous content.
    if (total > link::kDeviceMemorySize || records.size() > link::kDeviceMaxRecords)
        return link::kReplyWriteFailed;

    begin(link::kFileToDevice, watch);
    const auto ended = qScopeGuard([this] { end(); });
    const int complexes = int(records.size());
    link::DeviceHolds holds;
    const auto stopped = [&] {
        note(stopLine() + (holds.changed
                               ? QStringLiteral("; the device was cleared and holds the first %1 "
                                                "of %2 records")
                                     .arg(holds.whole)
                                     .arg(holds.complexes)
                               : QStringLiteral("; nothing was changed")));
        if (held)
            *held = holds;
        return stopReply_;
    };
    // A device too slow to be loaded keeps what it holds.
    if (int count = 0; useHid_ && probe(&count) == Pace::Slow) {
        stopReply_ = link::kReplyTooSlow;
        return stopped();
    }
    if (!goOn())
        return stopped();
    if (!repeat([this] { return clear(); }))
        return link::kReplyWriteFailed;
    holds = {true, 0, complexes};

    // Each pass must keep the device's pace from here on. The progress counts the commands of
    // both passes as planned: a write for each word, then a block read for each 32 bytes (the
    // last block may be short), or a word read for each word.
    pace_.emplace(useHid_ ? kHidCommandMs : kSerialCommandMs, kStallGraceMs);
    const bool byBlocks = useHid_ && !checkWordByWord_;
    const qint64 words = total / 2;
    const qint64 commands = words + (byBlocks ? (total + kBlockSize - 1) / kBlockSize : words);
    if (log_)
        log_(link::kLoadClearedLine + QStringLiteral(", %1 records to write; at the slowest pace "
                                                     "let through that takes %2")
                                          .arg(complexes)
                                          .arg(duration(pace_->boundMs(commands))));
    pace_->start();

    qint64 done = 0;
    using Stage = link::TransferProgress::Stage;
    report({Stage::Writing, done, commands, 1, complexes});
    quint32 base = 0;
    for (int r = 0; r < complexes; ++r) {
        const QByteArray& record = records[r];
        const qsizetype recordWords = record.size() / 2;
        // The record's first word (its mark and length) goes last: until the record is whole,
        // the memory there still reads as erased, and the device holds one record fewer.
        for (qsizetype k = 1; k <= recordWords; ++k) {
            const qsizetype i = (k % recordWords) * 2;
            const auto at = static_cast<quint16>(base + quint32(i));
            const quint16 word = wordAt(record, i);
            if (!repeat([&] { return writeWord(at, word); }, true))
                return stopReply_.isEmpty() ? QByteArray(link::kReplyWriteFailed) : stopped();
            report({Stage::Writing, ++done, commands, r + 1, complexes});
        }
        holds.whole = r + 1;
        base += quint32(record.size());
    }

    if (byBlocks) {
        // Blocks start at 0 and total is at most the memory's size, so no block reaches past
        // the memory's end.
        int r = 0; // the record the block ends in
        quint32 recordEnd = quint32(records.isEmpty() ? 0 : records.first().size());
        int rewrites = 0;
        const auto noteRewrites = qScopeGuard([&] {
            if (rewrites > 0)
                note(QStringLiteral("%1 word(s) read back otherwise were written again")
                         .arg(rewrites));
        });
        for (quint32 address = 0; address < quint32(total); address += kBlockSize) {
            QByteArray failure;
            if (!checkBlock(image, address, &rewrites, &failure))
                return stopReply_.isEmpty() ? failure : stopped();
            const quint32 blockEnd = std::min(address + kBlockSize, quint32(total));
            while (recordEnd < blockEnd)
                recordEnd += quint32(records[++r].size());
            report({Stage::Checking, ++done, commands, r + 1, complexes});
        }
        return link::kReplyDone;
    }
    for (qsizetype i = 0, r = 0, recordEnd = 0; i < total; i += 2) {
        while (recordEnd <= i)
            recordEnd += records[r++].size();
        const auto at = static_cast<quint16>(i);
        const quint16 word = wordAt(image, i);
        if (!repeat([&] { return readWord(at, word); }, true))
            return stopReply_.isEmpty() ? QByteArray(link::kReplyVerifyFailed) : stopped();
        report({Stage::Checking, ++done, commands, int(r), complexes});
    }
    return link::kReplyDone;
}

bool DeviceTransfer::checkBlock(const QByteArray& image, quint32 address, int* rewrites,
                                QByteArray* failure) {
    // Only the bytes the load wrote are compared: a last block reaches past them into memory
    // the load left erased. A word read as written is done, so each word still differing has
    // been checked as often as the block was read.
    const quint32 end = std::min(address + kBlockSize, quint32(image.size()));
    QVarLengthArray<quint32, kBlockSize / 2> differing;
    for (quint32 at = address; at < end; at += 2)
        differing.append(at);
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        if (!goOn())
            return false;
        QByteArray block;
        const bool answered = hidReadBlock(static_cast<quint16>(address), &block);
        pace_->count();
        if (!answered) {
            link::processPendingEvents(); // a removal, say, before the next attempt
            continue;
        }
        differing.removeIf(
            [&](quint32 at) { return wordAt(block, at - address) == wordAt(image, at); });
        if (differing.isEmpty())
            return true;
        if (attempt == kAttempts)
            break;
        for (const quint32 at : differing) {
            const quint16 word = wordAt(image, at);
            if (!repeat([&] { return hidWriteWord(static_cast<quint16>(at), word); }, true)) {
                *failure = link::kReplyWriteFailed;
                return false;
            }
            ++*rewrites;
        }
    }
    *failure = link::kReplyVerifyFailed;
    return false;
}

QByteArray DeviceTransfer::readDevice(QList<QByteArray>* texts, const Watch& watch) {
    texts->clear();
    if (!searchForReading())
        return notFound();
    begin(link::kDeviceToFile, watch);
    const auto ended = qScopeGuard([this] { end(); });
    int count = -1;
    // The count also shows the device's pace: one that answers it too late is not read.
    const Pace pace = probe(&count);
    if (pace == Pace::Slow) {
        stopReply_ = link::kReplyTooSlow;
        note(stopLine());
        return stopReply_;
    }
    if (pace == Pace::Silent && !repeat([this, &count] { return (count = hidCount()) >= 0; }))
        return link::kReplyReadFailed;
    if (count == 0)
        return link::kReplyDeviceEmpty;
    pace_.emplace(kHidCommandMs, kStallGraceMs);
    note(QStringLiteral("%1 records on the device").arg(count));
    pace_->start();

    // Only a read that took every record counts: one that breaks off gives nothing, so that the
    // caller never takes part of the device for all of it.
    link::RecordParser parser;
    using Stage = link::TransferProgress::Stage;
    for (quint32 address = 0; parser.completed() < count; address += kBlockSize) {
        report({Stage::Reading, parser.completed(), count, parser.completed() + 1, count});
        // The last block ends at the top of memory; records claiming more cannot be there.
        if (address >= link::kDeviceMemorySize)
            return link::kReplyMemoryUnreadable;
        QByteArray block;
        if (!repeat([&] { return hidReadBlock(static_cast<quint16>(address), &block); }, true)) {
            if (!stopReply_.isEmpty()) {
                note(stopLine());
                return stopReply_;
            }
            return link::kReplyReadFailed;
        }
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
