// The resident memory the large catalogue adds to a loaded main window, against the raw size of
// what the program keeps of it: the kept fields in a tight layout (texts of the languages held
// as UTF-16, program fields, step fields). Each window loads in a process of its own, so that
// neither inherits the other's heap; the shipped catalogue gives the baseline.

#include "bench_support.h"
#include "catalogue_floor.h"
#include "window_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

// Run as a child: loads the window on the database and prints its resident size in KiB.
int printLoadedResident(const QString& database) {
    const bench::WindowFolders folders(database);
    {
        // The first start copies the database into place: not what is measured.
        zorvane::MainWindow first(folders.options());
    }
    zorvane::MainWindow window(folders.options());
    bench::showAndLoad(window);
    window.grab();
    // The window at rest, as a user meets it a moment after the start: what it had queued is
    // done (the refresh finds no service here).
    QElapsedTimer rest;
    rest.start();
    while (rest.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    std::printf("%ld\n", residentKiB());
    return 0;
}

long loadedResidentKiB(const QString& database) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), database});
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        throw std::runtime_error("the measuring child failed");
    return child.readAllStandardOutput().trimmed().toLong();
}

} // namespace

int main(int argc, char* argv[]) {
    bench::prepareWindowEnvironment();
    QApplication app(argc, argv);
    bench::printMessages();
    if (argc == 3 && QByteArray(argv[1]) == "--child")
        return printLoadedResident(QString::fromLocal8Bit(argv[2]));

    const QString shipped = bench::kBuild + QStringLiteral("/system.dll");
    const bench::LargeCatalogue large = bench::largeCatalogue();
    // The median of three children each, against the noise of the heap and of the loader.
    const auto medianKiB = [](const QString& database) {
        std::vector<double> sizes;
        for (int i = 0; i < 3; ++i)
            sizes.push_back(double(loadedResidentKiB(database)));
        std::sort(sizes.begin(), sizes.end());
        return sizes[1];
    };
    const double baseKiB = medianKiB(shipped);
    const double largeKiB = medianKiB(large.database);
    const auto keptKiB = [](const QString& database) {
        return double(bench::keptBytes(bench::readFloorCatalogue(database.toUtf8().constData()))) /
               1024.0;
    };
    const double rawKiB = keptKiB(large.database) - keptKiB(shipped);
    const double addedKiB = largeKiB - baseKiB;
    std::printf("resident, loaded: shipped catalogue %.0f KiB, large catalogue %.0f KiB\n", baseKiB,
                largeKiB);
    constexpr double kTarget = 1.6;
    std::printf("%-40s %9.0f KiB   raw kept fields %9.0f KiB   ratio %5.2f   target <= %.1f   %s\n",
                "memory the large catalogue adds", addedKiB, rawKiB, addedKiB / rawKiB, kTarget,
                addedKiB / rawKiB <= kTarget ? "met" : "NOT MET");
    return 0;
}
