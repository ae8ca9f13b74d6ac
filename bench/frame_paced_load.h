#pragma once

// A full 64 KiB load and its read back over HID, against the emulator program answering at the
// boundaries of 1 ms frames as a full-speed USB device does: there a load costs its command
// count, not the computer's work. The load checks its bytes by block reads; the word-by-word
// check (kept in DeviceTransfer to measure this) runs in the same rounds, as "before".

#include "bench_support.h"

#include "gateway/backends/emulator_controller.h"
#include "gateway/transfer/device_transfer.h"
#include "gateway/transfer/hid_tracker.h"
#include "link/link_protocol.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

// The emulator program with its console, which tells how many commands its device received.
class ConsoleEmulator {
public:
    ConsoleEmulator(const QString& socket, const QStringList& extra) {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        startEmulator(process_, socket, extra);
        if (process_.state() != QProcess::Running)
            throw std::runtime_error("device-emulator did not start");
    }
    ~ConsoleEmulator() {
        process_.terminate();
        if (!process_.waitForFinished(5000))
            process_.kill();
    }

    qint64 commands() {
        process_.readAllStandardOutput();
        process_.write("commands\n");
        QByteArray answer;
        while (!answer.contains("commands received") && process_.waitForReadyRead(5000))
            answer += process_.readAllStandardOutput();
        bool ok = false;
        const qint64 n = answer.left(answer.indexOf(' ')).trimmed().toLongLong(&ok);
        if (!ok)
            throw std::runtime_error("the emulator did not tell its commands");
        return n;
    }

private:
    QProcess process_;
};

inline void framePacedLoad(const QString& workspace, const QString& socket, int rounds) {
    using namespace zorvane;
    constexpr double kCommandTarget = 35000;
    constexpr double kTimeTarget = 0.55;
    ConsoleEmulator emulator(socket, {QStringLiteral("--frame-ms"), QStringLiteral("1")});
    gateway::HidTracker tracker(std::make_unique<gateway::EmulatorController>(socket));
    gateway::DeviceTransfer transfer(tracker, workspace);
    const QDeadlineTimer deadline(5000);
    while (!tracker.current() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (!tracker.current())
        throw std::runtime_error("the emulated device was not taken");

    // Two records of 32,768 bytes: the whole memory, 32,768 words.
    const QByteArray text(32764, 'x');
    const QList<QByteArray> lines{text, "-", text, "-"};
    struct Pass {
        double ms;
        qint64 commands;
    };
    const auto timed = [&](const char* what, const std::function<QByteArray()>& operation) {
        const qint64 before = emulator.commands();
        QElapsedTimer timer;
        timer.start();
        const QByteArray reply = operation();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (reply != link::kReplyDone)
            throw std::runtime_error(std::string(what) + " answered " + reply.toStdString());
        return Pass{ms, emulator.commands() - before};
    };
    const auto load = [&](bool byWords) {
        transfer.setCheckWordByWord(byWords);
        return timed("the load", [&] { return transfer.loadDevice(lines); });
    };
    const auto read = [&] {
        return timed("the read", [&] {
            QList<QByteArray> texts;
            const QByteArray reply = transfer.readDevice(&texts);
            return texts.size() == 2 ? reply : QByteArray("not the records loaded");
        });
    };

    std::vector<Pass> before, after, reads;
    for (int r = 0; r < rounds; ++r) {
        before.push_back(load(true));
        after.push_back(load(false));
        reads.push_back(read());
    }
    const auto ms = [](std::vector<Pass> passes) {
        std::sort(passes.begin(), passes.end(),
                  [](const Pass& a, const Pass& b) { return a.ms < b.ms; });
        return std::pair{passes.front().ms, passes[passes.size() / 2].ms};
    };
    // The commands of a pass are the same in every round unless the device dropped an answer:
    // the most of them is shown.
    const auto commands = [](const std::vector<Pass>& passes) {
        return double(std::max_element(passes.begin(), passes.end(), [](auto& a, auto& b) {
                          return a.commands < b.commands;
                      })->commands);
    };
    const auto [beforeMin, beforeMedian] = ms(before);
    const auto [afterMin, afterMedian] = ms(after);
    const auto [readMin, readMedian] = ms(reads);
    const auto verdict = [](bool met) { return met ? "met" : "NOT MET"; };

    std::printf("At 1 ms frames, %d rounds (min / median):\n", rounds);
    const double afterCommands = commands(after);
    const double beforeCommands = commands(before);
    std::printf("%-44s %10.0f      before %10.0f      ratio %5.2f   target <= %.0f   %s\n",
                "64 KiB HID load, commands", afterCommands, beforeCommands,
                afterCommands / beforeCommands, kCommandTarget,
                verdict(afterCommands <= kCommandTarget));
    const double ratio = afterMedian / beforeMedian;
    std::printf("%-44s %7.0f / %7.0f ms   before %7.0f / %7.0f ms   ratio %5.2f   target <= "
                "%.2f   %s\n",
                "64 KiB HID load, time", afterMin, afterMedian, beforeMin, beforeMedian, ratio,
                kTimeTarget, verdict(ratio <= kTimeTarget));
    std::printf("%-44s %7.0f / %7.0f ms   %.0f commands, the same before\n",
                "read 64 KiB back, time", readMin, readMedian, commands(reads));
    std::printf("%-44s %7.0f ms   before %7.0f ms   ratio %5.2f\n", "load and read, median time",
                afterMedian + readMedian, beforeMedian + readMedian,
                (afterMedian + readMedian) / (beforeMedian + readMedian));
    std::fflush(stdout);
}

} // namespace bench
