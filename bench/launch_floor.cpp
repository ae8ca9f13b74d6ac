// The least a process must do to show what the program's first window shows of a catalogue:
// start, open the database, read the columns the program keeps with sqlite3_step as their own
// types into flat arrays, decode only the texts the first window shows (the library names, the
// first library's categories and the programs of the first, opened, category) and fill a tree
// with them in a shown window. With ZORVANE_REPORT_READY set it prints the same line as the
// program once the tree is filled; launch_bench times both.
//
// Usage: launch_floor <database> [language id]

#include "catalogue_floor.h"

#include <QApplication>
#include <QComboBox>
#include <QTreeWidget>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

// What the first window shows, in its widgets; the first category is opened.
void fill(const bench::FloorCatalogue& c, qint64 language, QComboBox* libraries,
          QTreeWidget* tree) {
    const bench::ShownTexts shown = bench::shownTexts(c, language);
    if (shown.categories.isEmpty())
        std::exit(1);
    libraries->addItems(shown.libraries);
    QList<QTreeWidgetItem*> top;
    for (const QString& category : shown.categories) {
        auto* item = new QTreeWidgetItem(QStringList{category});
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        top << item;
    }
    for (const QString& program : shown.firstCategoryPrograms)
        top.front()->addChild(new QTreeWidgetItem(QStringList{program}));
    tree->addTopLevelItems(top);
    top.front()->setExpanded(true);
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: launch_floor <database> [language id]\n");
        return 2;
    }
    const char* language = argc > 2 ? argv[2] : "1";
    QApplication app(argc, argv);
    QWidget window;
    window.resize(969, 708);
    auto* libraries = new QComboBox(&window);
    libraries->setGeometry(8, 112, 329, 24);
    auto* tree = new QTreeWidget(&window);
    tree->setHeaderHidden(true);
    tree->setGeometry(8, 144, 329, 313);
    window.show();
    // As the program does: the window is shown first, the catalogue read and shown once it is.
    QMetaObject::invokeMethod(
        &window,
        [&] {
            const bench::FloorCatalogue c = bench::readFloorCatalogue(argv[1], language);
            fill(c, std::atoll(language), libraries, tree);
            if (qEnvironmentVariableIsSet("ZORVANE_REPORT_READY"))
                std::fputs("zorvane: ready\n", stderr);
        },
        Qt::QueuedConnection);
    return app.exec();
}
