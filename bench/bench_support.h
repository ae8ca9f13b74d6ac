#pragma once

// Shared by the benchmarks: the large generated catalogue, timing by median, and the report
// line that sets a figure against its floor.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <vector>

namespace bench {

inline const QString kBuild = QStringLiteral(ZORVANE_BINARY_DIR);

// The large catalogue as a service folder and as a database built by the program's own load.
struct LargeCatalogue {
    QString folder;
    QString database;
};

inline void run(const QString& program, const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(program, args);
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        throw std::runtime_error("failed: " + program.toStdString());
}

// `scale` multiplies the texts, programs and steps of the large catalogue.
inline LargeCatalogue largeCatalogue(int scale = 1) {
    const QString root = QDir::tempPath() + QStringLiteral("/zorvane-bench");
    const QString suffix = scale == 1 ? QString() : QStringLiteral("-x%1").arg(scale);
    LargeCatalogue large{root + QStringLiteral("/catalogue") + suffix,
                         root + QStringLiteral("/large") + suffix + QStringLiteral(".db")};
    if (!QFileInfo::exists(large.database)) {
        QDir().mkpath(large.folder);
        run(kBuild + QStringLiteral("/catalogue-generator"),
            {large.folder, QStringLiteral("--scale"), QString::number(scale)});
        run(kBuild + QStringLiteral("/make-shipped-db"), {large.folder, large.database});
    }
    return large;
}

// Median wall time of several runs, in milliseconds.
inline double medianMs(int runs, const std::function<void()>& work,
                       const std::function<void()>& prepare = {}) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Starts the device emulator program on `socket` and waits for its greeting.
inline void startEmulator(QProcess& emulator, const QString& socket,
                          const QStringList& extra = {}) {
    emulator.start(kBuild + QStringLiteral("/device-emulator"),
                   QStringList{QStringLiteral("--socket"), socket} + extra);
    QByteArray greeting;
    while (!greeting.contains("type help") && emulator.waitForReadyRead(5000))
        greeting += emulator.readAllStandardOutput();
}

inline void report(const char* figure, double value, double floor, double target) {
    const double ratio = value / floor;
    std::printf("%-40s %9.1f ms   floor %9.1f ms   ratio %5.2f   target <= %.1f   %s\n", figure,
                value, floor, ratio, target, ratio <= target ? "met" : "NOT MET");
}

} // namespace bench
