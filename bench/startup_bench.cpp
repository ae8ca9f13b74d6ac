// Start-up offline on the large catalogue, to a labelled window with the first library's tree,
// against its floor: reading every catalogue row from SQLite, decoding the stored texts, and
// the first paint of a window with the same widgets.

#include "bench_support.h"
#include "window_support.h"

#include "app/main_window.h"
#include "app/texts/stored_text.h"
#include "app/ui/messages.h"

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

#include <sqlite3.h>

#include <fstream>
#include <memory>

namespace {

const char* const kTables[] = {"versions",   "languages",     "libraries", "progs",
                               "frequences", "my_frequences", "groups",    "my_groups"};

// Reads every row of every table, each column as text; keeps the stored texts for decoding.
size_t readAllRows(const QString& file, QStringList* storedTexts) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    size_t cells = 0;
    for (const char* table : kTables) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, (std::string("select * from ") + table + " order by id").c_str(), -1,
                           &st, nullptr);
        const bool texts = !std::strcmp(table, "libraries") || !std::strcmp(table, "languages");
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                const QString value = QString::fromUtf8(text, sqlite3_column_bytes(st, c));
                if (texts && storedTexts && !std::strcmp(sqlite3_column_name(st, c), "value"))
                    storedTexts->append(value);
                ++cells;
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return cells;
}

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

long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("ZORVANE_SERVICE_URL", "http://127.0.0.1:9"); // offline
    QApplication app(argc, argv);
    zorvane::ui::setMessageHook(
        [](const QString& text) { std::fprintf(stderr, "message: %s\n", qPrintable(text)); });
    const bench::LargeCatalogue large = bench::largeCatalogue();

    QStringList stored;
    const double readMs = bench::medianMs(5, [&] {
        stored.clear();
        readAllRows(large.database, &stored);
    });
    const double decodeMs = bench::medianMs(5, [&] {
        size_t n = 0;
        for (const QString& s : stored)
            n += size_t(zorvane::decodeStoredText(s).size());
        if (n == 0)
            std::abort();
    });
    paintSimilarWindow(); // warm up fonts and styles for both sides
    const double paintMs = bench::medianMs(5, paintSimilarWindow);

    const bench::WindowFolders folders(large.database);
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

    std::printf("floor parts: read rows %.1f ms, decode texts %.1f ms, first paint %.1f ms\n",
                readMs, decodeMs, paintMs);
    bench::report("start-up offline, large catalogue", startMs, readMs + decodeMs + paintMs, 2.0);

    // Memory the large catalogue adds: resident size with it loaded minus with the window
    // loaded from an empty catalogue.
    const auto loadedKiB = [&](const QString& databaseFile) {
        const bench::WindowFolders loaded(databaseFile);
        zorvane::MainWindow window(loaded.options());
        bench::showAndLoad(window);
        return residentKiB();
    };
    std::printf("resident with the large catalogue loaded: %ld KiB\n", loadedKiB(large.database));
    return 0;
}
