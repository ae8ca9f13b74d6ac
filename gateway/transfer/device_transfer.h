#pragma once

#include "gateway/backends/device_controller.h"
#include "gateway/transfer/hid_report.h"
#include "gateway/transfer/serial_link.h"
#include "link/request_notes.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <algorithm>
#include <functional>
#include <optional>

namespace zorvane::gateway {

class HidTracker;

// The pace an operation's passes over the device must keep: each command earns commandMs, and
// the device may fall behind what it earned by at most graceMs (a stall) at any point. Lead
// that a quick stretch earned counts only up to graceMs, so a device that turns slow part-way is
// stopped as soon as one that was slow from the start; and a pass of n commands ends within
// graceMs + n * commandMs. A device that falls further behind answers too slowly, and the
// operation ends (kReplyTooSlow) instead of running for hours.
class PaceBound {
public:
    PaceBound(int commandMs, int graceMs)
        : commandMs_(commandMs), graceMs_(graceMs), leadMs_(graceMs) {}

    void start() {
        timer_.start();
        countedAt_ = 0;
    }
    bool started() const { return timer_.isValid(); }
    // One more command sent (an attempt that went unanswered counts too).
    void count() {
        const qint64 now = timer_.elapsed();
        leadMs_ = std::min(graceMs_, leadMs_ + commandMs_ - (now - countedAt_));
        countedAt_ = now;
        ++commands_;
    }
    bool exceeded() const { return started() && leadMs_ - (timer_.elapsed() - countedAt_) < 0; }
    qint64 boundMs(qint64 commands) const { return graceMs_ + commands * commandMs_; }
    qint64 elapsedMs() const { return started() ? timer_.elapsed() : 0; }
    qint64 commands() const { return commands_; }

private:
    qint64 commandMs_;
    qint64 graceMs_;
    // How far the device is ahead of its pace: graceMs at most, and below 0 it is too slow.
    qint64 leadMs_;
    qint64 countedAt_ = 0;
    qint64 commands_ = 0;
    QElapsedTimer timer_;
};

// Loading the device with the exchange file's texts and reading its texts back, over the
// current HID device or, for loading, a device on a serial port. Runs on the thread of the
// tracker; every wait for the device processes events.
class DeviceTransfer {
public:
    static constexpr int kAttempts = 10;
    static constexpr int kBlockSize = 32;

    // The pace an operation must keep. A full-speed HID device sends and takes a report each
    // 1 ms frame, so a healthy one answers a command in 2 to 3 ms: 20 ms a command leaves it
    // more than six times that, and still bounds a full 64 KiB load (34,816 commands with the
    // block check) at 12 minutes. A serial command (9 to 12 bytes at 9600 baud and a 10 ms pause
    // after each payload byte) takes about 60 ms. Any device may stall for a few seconds (a page
    // erase, a busy bus) without being given up.
    static constexpr int kHidCommandMs = 20;
    static constexpr int kSerialCommandMs = 250;
    static constexpr int kStallGraceMs = 5000;
    // Before a load clears the device, and as a read starts, the device's count shows its pace:
    // an answer later than kProbeLimitMs, twice, ends the operation with nothing changed. An
    // answer is waited for up to kProbeWaitMs, so that a late one is seen as late.
    static constexpr int kProbeLimitMs = 250;
    static constexpr int kProbeWaitMs = 2000;

    using Log = std::function<void(const QString& line)>;

    // How an operation tells which device it found and how far it is, and how it learns that
    // it is to stop (checked between two commands). Each may be empty.
    struct Watch {
        std::function<void(const link::TransferProgress&)> progress;
        std::function<bool()> stopAsked;
        std::function<void(const link::DeviceIdentity&)> device;
    };

    DeviceTransfer(HidTracker& tracker, QString workspace, Log log = {});

    // Loads `lines` (the exchange file's lines: complex texts at even positions, frequency
    // texts at odd ones) and verifies every word: over HID by reading the loaded bytes back a
    // block at a time, over a serial port (which has no block read) word by word. Returns
    // kReplyDone, kReplyNoDevice, kReplyWriteFailed or kReplyVerifyFailed, or kReplyNotPermitted
    // when a device of ours is there that this user may not open; kReplyCanceled when stopped as
    // asked, kReplyTooSlow when the device could not keep its pace. For these two, *held tells what
    // the device now holds: each record's first word is written last, so a stopped load leaves only
    // whole records.
    QByteArray loadDevice(const QList<QByteArray>& lines, const Watch& watch = {},
                          link::DeviceHolds* held = nullptr);

    // Reads the device's texts (UTF-8, U+0012 for NUL) into `texts`, all of them or none.
    // Returns kReplyDone, kReplyNoDevice (or kReplyNotPermitted) when no device was found,
    // kReplyDeviceEmpty when it holds no record, kReplyReadFailed when the device stopped
    // answering part-way, and kReplyMemoryUnreadable when its memory does not read as records;
    // kReplyCanceled when stopped as asked, kReplyTooSlow when the device could not keep its
    // pace.
    QByteArray readDevice(QList<QByteArray>* texts, const Watch& watch = {});

    // Makes a HID load check word by word as a serial one does: sixteen times the commands of
    // the block check, kept to measure what that costs a device.
    void setCheckWordByWord(bool byWords) { checkWordByWord_ = byWords; }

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
    enum class Pace { Quick, Slow, Silent };

    bool sendAndWait(int ms = kAnswerTimeoutMs);
    bool searchForLoading();
    QByteArray notFound() const;
    bool searchForReading();
    // Tries a command up to kAttempts times. A `stoppable` one is first given up when the
    // operation is to stop (stopReply_ then says why).
    bool repeat(const std::function<bool()>& attempt, bool stoppable = false);
    // Times the device's answers to its count; *count is the last one answered.
    Pace probe(int* count);

    bool clear();
    bool writeWord(quint16 address, quint16 word);
    bool readWord(quint16 address, quint16 expected);
    // Reads back the block at `address` of the loaded `image` until each word the load wrote
    // there reads as written; a word that differs is written again (counted in *rewrites).
    // False, with *failure set (or stopReply_), when a word was checked kAttempts times or a
    // write went unanswered.
    bool checkBlock(const QByteArray& image, quint32 address, int* rewrites, QByteArray* failure);

    // The running operation: its name for the log, how it is watched, its pace.
    void begin(const char* name, const Watch& watch);
    void end();
    // Whether it may send its next command; sets stopReply_ when not.
    bool goOn();
    void report(const link::TransferProgress& progress);
    void note(const QString& line) const;
    QString stopLine() const;

    HidTracker& tracker_;
    Log log_;
    SerialLink serial_;
    OutputReport report_;
    bool useHid_ = false;
    bool checkWordByWord_ = false;
    QString productText_;
    QString serialText_;

    QString operation_;
    const Watch* watch_ = nullptr;
    std::optional<PaceBound> pace_;
    QByteArray stopReply_;
    QElapsedTimer sinceReport_;
    QElapsedTimer sinceBegin_;
    std::optional<link::TransferProgress> lastReported_;
    int quartersLogged_ = 0;
};

} // namespace zorvane::gateway
