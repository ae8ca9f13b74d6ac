// What inputs far larger than any list cost the main window: opening a file of 2,000,000 lines
// (each a complex), and a start whose work in progress holds 84,563 complexes (100 MB). Each is
// measured in a process of its own, as the user meets it: the time the window is held, the
// resident memory it added at its peak, and the work-in-progress file left behind. The floor
// is reading the input's bytes once.
//
//   large_inputs_bench            both, each in a child process
//   large_inputs_bench open       the file only
//   large_inputs_bench restore    the start only

#include "bench_support.h"
#include "window_support.h"

#include "app/gui/main_window.h"
#include "app/gui/widgets/file_dialogs.h"
#include "app/gui/widgets/image_button.h"
#include "app/gui/widgets/messages.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTableView>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr int kLines = 2000000;
constexpr int kAutosaveComplexes = 84563;
constexpr int kProgramsEach = 200; // about 1,230 bytes a complex: 104 MB in all

long residentKb() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

// The peak since the last resetPeak (VmHWM), so that writing the input and reading it for the
// floor do not count.
long peakKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

long resetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    return residentKb();
}

// A run that never ends still tells how far it got.
class Watch {
public:
    Watch()
        : thread_([this] {
              for (int s = 10; !done_; s += 10) {
                  for (int i = 0; i < 100 && !done_; ++i)
                      std::this_thread::sleep_for(std::chrono::milliseconds(100));
                  if (!done_)
                      std::fprintf(stderr, "  still held after %d s, resident %ld MB\n", s,
                                   residentKb() / 1024);
              }
          }) {}
    ~Watch() {
        done_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> done_{false};
    std::thread thread_;
};

qint64 sizeOf(const QString& path) {
    return QFileInfo(path).size();
}

double floorMs(const QString& path) {
    return bench::medianMs(3, [&] {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        if (file.readAll().isEmpty())
            std::abort();
    });
}

void report(const char* what, double ms, long baseKb, const QString& autosave, double floor,
            int rows, const QStringList& messages) {
    std::printf("%-34s %10.0f ms   floor %6.0f ms   peak memory added %6ld MB   list %d rows"
                "   autosave.json %lld bytes\n",
                what, ms, floor, (peakKb() - baseKb) / 1024, rows, qlonglong(sizeOf(autosave)));
    for (const QString& message : messages)
        std::printf("  told: %s\n", qPrintable(message.left(300)));
    std::fflush(stdout);
}

int openFile() {
    const bench::WindowFolders folders(QStringLiteral(ZORVANE_BINARY_DIR "/system.dll"));
    zorvane::MainWindow window(folders.options());
    bench::showAndLoad(window);
    const QString path = folders.scratch() + QStringLiteral("/two-million.csv");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        QByteArray chunk;
        for (int i = 1; i <= kLines; ++i) {
            chunk += "\"Complex " + QByteArray::number(i) + "\";\"1\";\"x\";\"1\";\"105;0\"\r\n";
            if (chunk.size() > (1 << 20) || i == kLines) {
                file.write(chunk);
                chunk.clear();
            }
        }
    }
    const double floor = floorMs(path);
    QStringList messages;
    zorvane::ui::setMessageHook([&](const QString& text) { messages << text; });
    zorvane::ui::setFileDialogHook([&](const zorvane::ui::FileDialogRequest&) { return path; });
    const long base = resetPeak();
    QElapsedTimer held;
    held.start();
    {
        const Watch watch;
        Q_EMIT window.openListButton->clicked();
        window.complexListView->viewport()->repaint();
    }
    std::printf("file of %d lines, %lld bytes\n", kLines, qlonglong(sizeOf(path)));
    report("open a file of 2,000,000 lines", double(held.nsecsElapsed()) / 1e6, base,
           folders.options().workspace + QStringLiteral("autosave.json"), floor,
           window.complexListView->model()->rowCount(), messages);
    return 0;
}

int restoreStart() {
    const bench::WindowFolders folders(QStringLiteral(ZORVANE_BINARY_DIR "/system.dll"));
    const QString workspace = folders.options().workspace;
    QDir().mkpath(workspace);
    const QString autosave = workspace + QStringLiteral("autosave.json");
    {
        QFile file(autosave);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        QByteArray ids, pauses;
        for (int p = 0; p < kProgramsEach; ++p) {
            ids += p ? ";105" : "105";
            pauses += p ? ";1" : "1";
        }
        file.write(R"({"format":1,"listFile":"","complexName":"","composition":[],"list":[)");
        for (int i = 1; i <= kAutosaveComplexes; ++i)
            file.write((i > 1 ? ",[\"Complex " : "[\"Complex ") + QByteArray::number(i) + "\",\"" +
                       QByteArray::number(kProgramsEach) + "\",\"x\",\"1\",\"" + ids + "\",\"" +
                       pauses + "\"]");
        file.write("]}");
    }
    const double floor = floorMs(autosave);
    std::printf("work in progress of %d complexes, %lld bytes\n", kAutosaveComplexes,
                qlonglong(sizeOf(autosave)));
    QStringList messages;
    zorvane::ui::setMessageHook([&](const QString& text) { messages << text; });
    const long base = resetPeak();
    QElapsedTimer held;
    held.start();
    zorvane::MainWindow window(folders.options());
    {
        const Watch watch;
        bench::showAndLoad(window);
    }
    report("start with a 100 MB work in progress", double(held.nsecsElapsed()) / 1e6, base,
           autosave, floor, window.complexListView->model()->rowCount(), messages);
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    bench::prepareWindowEnvironment();
    QApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QLatin1String("open"))
        return openFile();
    if (mode == QLatin1String("restore"))
        return restoreStart();
    // Each in a process of its own, so that the peak memory of one is not the other's.
    for (const char* each : {"open", "restore"}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QLatin1String(each)});
        if (!child.waitForFinished(-1) || child.exitCode() != 0)
            return 1;
    }
    return 0;
}
