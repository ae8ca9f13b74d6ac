// The device write as the user waits for it: from the window's write button to the dialog's
// "written successfully", through the real Gateway the window starts, against the gateway's own
// time for the same write (the bare request over the local channel, with the exchange file the
// dialog left). Rounds alternate the two. Once on the demo device, which answers at once, and
// once on the device emulator program answering each command a millisecond late.
#include "bench_support.h"
#include "window_support.h"

#include "app/core/complex/complex_timing.h"
#include "app/gui/complex/complex_list_editor.h"
#include "app/gui/device/device_write_dialog.h"
#include "app/gui/main_window.h"
#include "app/gui/widgets/image_button.h"
#include "app/gui/widgets/messages.h"
#include "link/link_protocol.h"
#include "link/presence.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

using namespace zorvane;

namespace {

constexpr double kTarget = 1.3;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Every complex holds the same two programs of the shipped catalogue, one and two steps.
std::vector<ComplexRow> complexes(int count) {
    std::vector<ComplexRow> rows;
    for (int c = 0; c < count; ++c)
        rows.push_back({QStringLiteral("Complex %1").arg(c + 1), QStringLiteral("2"), QString(),
                        QStringLiteral("1"), QStringLiteral("104;105"), QStringLiteral("0;1")});
    return rows;
}

// One click of the write button, the dialog run in its own modal loop until its sequence has
// ended; returns the milliseconds from the click to that end.
double dialogWrite(MainWindow& window, DeviceWriteDialog& dialog, int count) {
    QElapsedTimer clock;
    double ms = -1;
    ui::setModalHook([&](QDialog* shown) {
        if (shown != &dialog)
            throw std::runtime_error("another dialog opened");
        const auto ended = QObject::connect(
            &dialog, &DeviceDialog::sequenceEnded, &dialog,
            [&] {
                ms = double(clock.nsecsElapsed()) / 1e6;
                dialog.closeButton->click();
            },
            Qt::QueuedConnection);
        const int result = dialog.exec();
        QObject::disconnect(ended);
        return result;
    });
    clock.start();
    Q_EMIT window.writeDeviceButton->clicked();
    ui::setModalHook({});
    // The written list shows once the device holds the list, written and checked.
    if (ms < 0 || !dialog.writtenList->isVisibleTo(&dialog) ||
        dialog.writtenList->toPlainText().count(QLatin1Char('\n')) != count - 1)
        throw std::runtime_error("the write did not succeed: " +
                                 dialog.outcomeLabel->text().toStdString());
    return ms;
}

double bareRequest(const QString& workspace) {
    QElapsedTimer clock;
    clock.start();
    const QString reply = link::requestGateway(workspace, QLatin1String(link::kFileToDevice));
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    if (reply != QLatin1String(link::kReplyDone))
        throw std::runtime_error("the gateway answered " + reply.toStdString());
    return ms;
}

// The window on a workspace of its own, with the gateway it starts, each write measured at 3 and
// at 255 complexes; returns whether every ratio met its target.
bool measure(const char* device, bool demoDevice, int rounds) {
    const bench::WindowFolders folders(bench::kBuild + QStringLiteral("/system.dll"));
    MainWindow::Options options = folders.options();
    options.demoDevice = demoDevice;
    // No machine port takes part: every COMn points nowhere.
    QDir().mkpath(options.workspace + QStringLiteral("ports"));
    for (int n = 1; n <= 100; ++n)
        QFile::link(folders.scratch() + QStringLiteral("/none"),
                    options.workspace + QStringLiteral("ports/COM%1").arg(n));
    QFile::link(bench::kBuild + QStringLiteral("/Gateway"),
                options.programFolder + QStringLiteral("/Gateway"));
    MainWindow window(options);
    bench::showAndLoad(window);
    QElapsedTimer started;
    started.start();
    while (!link::gatewayPresent(options.workspace) && started.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    auto* editor = window.findChild<ComplexListEditor*>(QStringLiteral("complexListEditor"));
    auto* dialog = window.findChild<DeviceWriteDialog*>(QStringLiteral("deviceWriteDialog"));
    if (!link::gatewayPresent(options.workspace) || !editor || !dialog)
        throw std::runtime_error("no gateway, list editor or write dialog");
    QThread::msleep(500); // the gateway takes the device list as it starts

    std::printf("%s, %d rounds alternating:\n", device, rounds);
    bool met = true;
    for (const int count : {3, 255}) {
        editor->replaceRows(complexes(count));
        std::vector<double> dialogMs;
        std::vector<double> bareMs;
        for (int round = 0; round < rounds; ++round) {
            dialogMs.push_back(dialogWrite(window, *dialog, count));
            bareMs.push_back(bareRequest(options.workspace));
        }
        const double figure = median(dialogMs);
        const double floor = median(bareMs);
        const QByteArray name = QStringLiteral("  %1 complexes, median").arg(count).toUtf8();
        bench::report(name.constData(), figure, floor, kTarget);
        std::printf("%-40s %9.1f ms   floor %9.1f ms\n", "  fastest round",
                    *std::min_element(dialogMs.begin(), dialogMs.end()),
                    *std::min_element(bareMs.begin(), bareMs.end()));
        met = met && figure / floor <= kTarget;
    }
    window.close();
    // Its gateway saves the demo device as it ends: gone before its workspace is removed.
    started.restart();
    while (link::gatewayPresent(options.workspace) && started.elapsed() < 10000)
        QThread::msleep(10);
    return met;
}

} // namespace

int main(int argc, char* argv[]) {
    bench::prepareWindowEnvironment();
    QApplication app(argc, argv);
    bench::printMessages();
    std::printf("write button to \"written successfully\", against the bare request to the "
                "gateway (medians)\n");
    bool met = measure("demo device (answers at once)", true, 7);

    // The emulator program, each command answered a millisecond late: the pace of a USB device
    // that answers once a frame.
    QTemporaryDir temp;
    const QString socket = temp.path() + QStringLiteral("/emu");
    QProcess emulator;
    bench::startEmulator(emulator, socket);
    emulator.write("late 1\n");
    emulator.waitForBytesWritten(5000);
    qputenv("ZORVANE_DEVICE_EMULATOR", socket.toUtf8());
    met = measure("device emulator, 1 ms a command", false, 3) && met;
    emulator.kill();
    emulator.waitForFinished(5000);
    return met ? 0 : 2;
}
