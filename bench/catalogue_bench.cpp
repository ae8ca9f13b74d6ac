// Catalogue browsing on the large catalogue: a search key-up and the tree of the largest
// library, each against its floor.
//
// Search floor: one substring pass over the lower-cased names of all programs, the least any
// search must do. Tree floor: inserting plain items for what the shown tree holds, one
// category item per category and the program items of the first (open) one under it, into a
// tree view the fastest way Qt offers (children added to detached parents, one insertion into
// the view), after clearing the tree of the same size: the least any tree build must do, as
// the others' programs are not shown until they are opened.

#include "bench_support.h"
#include "window_support.h"

#include "app/core/catalogue/frequency_index.h"
#include "app/core/catalogue/program_index.h"
#include "app/core/texts/text_catalogue.h"
#include "app/gui/catalogue/catalogue_controller.h"
#include "app/gui/main_window.h"
#include "app/gui/widgets/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSet>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cmath>
#include <memory>

namespace {

using zorvane::Catalogue;
using zorvane::ProgramIndex;

// Every program's shown name, lower-cased, in catalogue order.
std::vector<QString> foldedNames(const Catalogue& cat) {
    std::vector<QString> names;
    for (const auto& [libraryId, categories] : cat.programs)
        for (const auto& [key, programs] : categories)
            for (const auto& [id, record] : programs)
                names.push_back(
                    zorvane::uiText(cat, record.user ? record.name : record.nameId).toLower());
    return names;
}

// Queries as people type them: the first three letters of names spread over the catalogue,
// a longer one, and one that matches nothing.
QStringList queries(const std::vector<QString>& names) {
    QStringList out;
    for (size_t i = 0; i < names.size(); i += names.size() / 12)
        out << names[i].left(3);
    out << names[names.size() / 2].left(6) << QStringLiteral("qqq");
    return out;
}

// The three letters found in the most names: the broadest search a user can start.
QString broadestQuery(const std::vector<QString>& names) {
    QHash<QString, int> counts;
    for (const QString& name : names) {
        QSet<QString> seen;
        for (qsizetype i = 0; i + 3 <= name.size(); ++i)
            seen.insert(name.mid(i, 3));
        for (const QString& trigram : seen)
            ++counts[trigram];
    }
    QString best;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (best.isEmpty() || it.value() > counts.value(best))
            best = it.key();
    return best;
}

void processEvents() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

constexpr double kKeyUpTargetMs = 5.0;

void reportKeyUp(const char* figure, double ms) {
    std::printf("%-40s %9.2f ms   target <= %.0f ms median   %s\n", figure, ms, kKeyUpTargetMs,
                ms <= kKeyUpTargetMs ? "MET" : "NOT MET");
}

} // namespace

int main(int argc, char* argv[]) {
    bench::prepareWindowEnvironment();
    QApplication app(argc, argv);
    bench::printMessages();
    const bench::LargeCatalogue large = bench::largeCatalogue();

    const bench::WindowFolders folders(large.database);
    zorvane::MainWindow window(folders.options());
    bench::showAndLoad(window);
    auto* const found =
        window.findChild<zorvane::CatalogueController*>(QStringLiteral("catalogueController"));
    if (!found)
        return 1;
    zorvane::CatalogueController& controller = *found;
    const Catalogue& cat = window.catalogue();

    // Search key-up.
    const std::vector<QString> names = foldedNames(cat);
    const QStringList typed = queries(names);
    const int runs = 101;
    int next = 0;
    size_t sink = 0;
    const double floorMs = bench::medianMs(runs, [&] {
        const QString& needle = typed[next++ % typed.size()];
        for (const QString& name : names)
            sink += name.contains(needle) ? 1 : 0;
    });
    const ProgramIndex index(cat);
    next = 0;
    const double filterMs =
        bench::medianMs(runs, [&] { sink += index.search(typed[next++ % typed.size()]).size(); });

    // The whole key-up as the user meets it: the handler, then the view's pending layout and
    // the paints of the tree with the results. They come from the update the handler leaves
    // pending; where none happened (nothing changed on screen) one is forced, so every key-up
    // counts at least one paint. The paints per key-up are printed.
    PaintCounter painted(window.catalogueTree->viewport());
    size_t shown = 0;
    int keyUps = 0;
    int keyUpPaints = 0;
    const auto oneKeyUp = [&] {
        const int before = painted.paints;
        controller.filterCatalogue();
        processEvents();
        if (painted.paints == before)
            window.catalogueTree->viewport()->repaint();
        keyUpPaints += painted.paints - before;
        ++keyUps;
        shown += size_t(controller.treeNodes().size());
    };
    const auto keyUpMedianMs = [&](const QStringList& texts) {
        int at = 0;
        return bench::medianMs(runs, oneKeyUp, [&] {
            window.searchEdit->setText(texts[at++ % texts.size()]);
            processEvents();
        });
    };
    const double keyUpMs = keyUpMedianMs(typed);
    std::printf("search: %lld names, %lld queries, %.1f results per key-up on average\n",
                qlonglong(names.size()), qlonglong(typed.size()), double(shown) / runs);
    bench::report("search filter", filterMs, floorMs, 5.0);
    reportKeyUp("search key-up, tree painted", keyUpMs);

    // The same for the broadest three letters, whose results fill the tree the most.
    const QString broad = broadestQuery(names);
    const double broadFloorMs = bench::medianMs(runs, [&] {
        for (const QString& name : names)
            sink += name.contains(broad) ? 1 : 0;
    });
    const double broadFilterMs = bench::medianMs(runs, [&] { sink += index.search(broad).size(); });
    const double broadKeyUpMs = keyUpMedianMs({broad});
    std::printf("broadest search \"%s\": %lld results\n", qPrintable(broad),
                qlonglong(controller.treeNodes().size()));
    bench::report("search filter, broadest", broadFilterMs, broadFloorMs, 5.0);
    reportKeyUp("search key-up, broadest, tree painted", broadKeyUpMs);

    // Search by frequency: numbers as the catalogue writes them, spread over its steps, one with
    // the unit, and one that nothing is near. The scan is what the index spares: one pass over
    // every step's frequency, already read as a number.
    QStringList numbers;
    std::vector<double> everyStep;
    for (const QString& id : cat.steps.programIds()) {
        const zorvane::Steps steps = *cat.steps.find(id);
        for (qsizetype i = 0; i < steps.size(); ++i)
            if (const auto hertz = zorvane::parseDecimal(steps.value(i)))
                everyStep.push_back(*hertz);
    }
    for (size_t i = 0; i < everyStep.size(); i += everyStep.size() / 12)
        numbers << QString::number(everyStep[i], 'g', 10);
    numbers << numbers.first() + QStringLiteral(" Hz") << QStringLiteral("20000.5");
    QElapsedTimer buildTimer;
    buildTimer.start();
    const zorvane::FrequencyIndex frequencies(index, cat);
    const double buildMs = double(buildTimer.nsecsElapsed()) / 1e6;
    next = 0;
    const double scanMs = bench::medianMs(runs, [&] {
        const double hertz = *zorvane::frequencyQuery(numbers[next++ % numbers.size()]);
        const double tolerance = zorvane::frequencyTolerance(hertz);
        for (const double value : everyStep)
            sink += std::abs(value - hertz) <= tolerance ? 1 : 0;
    });
    next = 0;
    const double lookupMs = bench::medianMs(runs, [&] {
        sink += frequencies.find(*zorvane::frequencyQuery(numbers[next++ % numbers.size()])).size();
    });
    // The whole filter: the lookup, and the names, as a number matches both ways.
    next = 0;
    const double frequencyFilterMs = bench::medianMs(runs, [&] {
        const QString& typed = numbers[next++ % numbers.size()];
        sink += index.search(typed, frequencies.find(*zorvane::frequencyQuery(typed))).size();
    });
    // The first search by frequency builds the index; the key-ups after it use it.
    window.searchEdit->setText(numbers.first());
    controller.filterCatalogue();
    shown = 0;
    const double frequencyKeyUpMs = keyUpMedianMs(numbers);
    std::printf("frequency search: %lld steps indexed in %.1f ms (once, at the first number), "
                "%lld queries, %.1f results per key-up on average\n",
                qlonglong(frequencies.size()), buildMs, qlonglong(numbers.size()),
                double(shown) / runs);
    std::printf("%-40s %9.3f ms   a scan of every step: %.3f ms\n", "frequency lookup (index)",
                lookupMs, scanMs);
    std::printf("%-40s %9.3f ms\n", "frequency search filter, names too", frequencyFilterMs);
    reportKeyUp("frequency search key-up, tree painted", frequencyKeyUpMs);
    std::printf("paints of the tree per key-up: %.2f\n", double(keyUpPaints) / keyUps);

    // Tree of the largest library, once the search is left as the user leaves it.
    window.searchEdit->clear();
    controller.filterCatalogue();
    int largest = 0;
    qsizetype largestSize = -1;
    std::vector<std::pair<QString, std::vector<QString>>> plain;
    for (int i = 0; i < cat.libraries.size(); ++i) {
        const auto* library = index.library(cat.libraries.at(i).first);
        qsizetype size = 0;
        if (library)
            for (const auto& category : library->categories)
                size += qsizetype(category.programs.size());
        if (library && size > largestSize) {
            largestSize = size;
            largest = i;
            plain.clear();
            for (const auto& category : library->categories) {
                plain.push_back({category.caption, {}});
                for (const auto& p : category.programs)
                    plain.back().second.push_back(p.caption);
            }
        }
    }
    QTreeWidget floorTree(&window);
    floorTree.setGeometry(window.catalogueTree->geometry());
    floorTree.setHeaderHidden(true);
    floorTree.setUniformRowHeights(true);
    floorTree.show();
    const auto plainBuild = [&] {
        floorTree.setUpdatesEnabled(false);
        floorTree.clear();
        QList<QTreeWidgetItem*> top;
        for (const auto& [caption, programs] : plain) {
            auto* item = new QTreeWidgetItem(QStringList{caption});
            if (top.isEmpty())
                for (const QString& name : programs)
                    new QTreeWidgetItem(item, QStringList{name});
            else
                item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
            top << item;
        }
        floorTree.addTopLevelItems(top);
        floorTree.collapseAll();
        top.first()->setExpanded(true);
        floorTree.setUpdatesEnabled(true);
        processEvents();
    };
    plainBuild();
    const double treeFloorMs = bench::medianMs(21, plainBuild);
    const double warmMs = bench::medianMs(21, [&] {
        controller.showLibrary(largest);
        processEvents();
    });
    // After a catalogue load (start, language switch) the names are looked up and folded anew.
    const double coldMs = bench::medianMs(
        21,
        [&] {
            controller.showLibrary(largest);
            processEvents();
        },
        [&] { controller.catalogueReloaded(); });
    std::printf("tree: library at position %d, %lld programs in %lld categories\n", largest,
                qlonglong(largestSize), qlonglong(plain.size()));
    bench::report("tree build, largest library", warmMs, treeFloorMs, 2.0);
    bench::report("tree build after a catalogue load", coldMs, treeFloorMs, 3.0);
    return sink == 0 ? 1 : 0;
}
