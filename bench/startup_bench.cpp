// Start-up offline on the large catalogue, to a labelled window with the first library's tree,
// against its floor: reading the kept columns as their own types into flat arrays, decoding
// only the texts the first window shows, and the first paint of a window with the same widgets.
// Nothing less can show that window: every kept field is read once and nothing else is.

#include "bench_support.h"
#include "catalogue_floor.h"
#include "window_support.h"

#include "app/gui/main_window.h"
#include "app/gui/widgets/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <memory>

namespace {

// A window with the main window's kinds and number of widgets, painted once.
void paintSimilarWindow() {
    QWidget window;
    window.setFixedSize(969, 708);
    for (int i = 0; i < 4; ++i)
        (new QComboBox(&window))->addItem(QStringLiteral("item"));
    for (int i = 0; i < 4; ++i)
        new QLineEdit(QStringLiteral("text"), &window);
    for (int i = 0; i < 16; ++i)
        new QLabel(QStringLiteral("caption"), &window);
    auto* tree = new QTreeWidget(&window);
    tree->setGeometry(8, 144, 329, 313);
    for (int i = 0; i < 30; ++i)
        tree->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("category")}));
    new QTableView(&window);
    (new QTableWidget(0, 7, &window))->setGeometry(704, 112, 256, 345);
    (new QTableWidget(0, 3, &window))->setGeometry(392, 568, 257, 129);
    new QPlainTextEdit(&window);
    new QPlainTextEdit(&window);
    window.show();
    window.grab();
}

// Start-up against its floor on one catalogue; returns both in milliseconds.
std::pair<double, double> startAndFloor(const bench::LargeCatalogue& catalogue) {
    const QByteArray file = catalogue.database.toUtf8();
    const double readMs = bench::medianMs(5, [&] {
        const bench::FloorCatalogue kept = bench::readFloorCatalogue(file.constData());
        if (bench::shownTexts(kept, 1).categories.isEmpty())
            std::abort();
    });
    const double paintMs = bench::medianMs(5, paintSimilarWindow);

    const bench::WindowFolders folders(catalogue.database);
    const zorvane::MainWindow::Options options = folders.options();
    { zorvane::MainWindow first(options); } // the first start copies the database: not measured

    // Each start ends with the first paint; tearing the window down is not part of it.
    std::unique_ptr<zorvane::MainWindow> window;
    const double startMs = bench::medianMs(
        5,
        [&] {
            window = std::make_unique<zorvane::MainWindow>(options);
            bench::showAndLoad(*window);
            window->grab();
        },
        [&] { window.reset(); });
    if (window->catalogueTree->topLevelItemCount() == 0)
        std::abort();
    window.reset();
    std::printf("  floor parts: read kept columns and decode the shown texts %.1f ms, first paint "
                "%.1f ms\n",
                readMs, paintMs);
    return {startMs, readMs + paintMs};
}

} // namespace

int main(int argc, char* argv[]) {
    bench::prepareWindowEnvironment();
    QApplication app(argc, argv);
    bench::printMessages();
    paintSimilarWindow(); // warm up fonts and styles for both sides

    // The large catalogue, then twice and four times its size: start-up should grow with it,
    // no faster.
    struct Row {
        int scale;
        double startMs, floorMs;
    };
    std::vector<Row> rows;
    for (const int scale : {1, 2, 4}) {
        std::printf("catalogue at %dx:\n", scale);
        const auto [startMs, floorMs] = startAndFloor(bench::largeCatalogue(scale));
        rows.push_back({scale, startMs, floorMs});
    }
    std::printf("\n%-6s %12s %12s %7s %14s\n", "size", "start-up", "floor", "ratio",
                "start / at 1x");
    for (const Row& row : rows)
        std::printf("%-6s %9.1f ms %9.1f ms %7.2f %14.2f\n",
                    qPrintable(QStringLiteral("%1x").arg(row.scale)), row.startMs, row.floorMs,
                    row.startMs / row.floorMs, row.startMs / rows.front().startMs);
    bench::report("start-up offline, large catalogue", rows.front().startMs, rows.front().floorMs,
                  1.5);
    return 0;
}
