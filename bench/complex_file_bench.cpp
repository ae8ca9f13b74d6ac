// Opening a file of 60 complexes in the main window over the large catalogue, as the user does
// it (the open button, the dialog answered), against the least such an open must do: reading
// the file's bytes and decoding the lines the rows come from. Then the same for a file of as many
// complexes as a list takes, each with a problem, with the one message about them shown in its
// real box.

#include "bench_support.h"
#include "window_support.h"

#include "app/core/complex/complex_file.h"
#include "app/gui/main_window.h"
#include "app/gui/widgets/file_dialogs.h"
#include "app/gui/widgets/image_button.h"
#include "app/gui/widgets/messages.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

constexpr int kComplexes = 60;
constexpr int kManyComplexes = zorvane::ComplexList::kMaxRows;

} // namespace

int main(int argc, char* argv[]) {
    bench::prepareWindowEnvironment();
    QApplication app(argc, argv);
    bench::printMessages();
    const bench::LargeCatalogue large = bench::largeCatalogue();

    const bench::WindowFolders folders(large.database);
    zorvane::MainWindow window(folders.options());
    bench::showAndLoad(window);

    const QString path = folders.scratch() + QStringLiteral("/sixty.csv");
    const QByteArray content = bench::savedListFile(window.catalogue(), kComplexes);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return 1;
    }
    zorvane::ui::setFileDialogHook([&](const zorvane::ui::FileDialogRequest&) { return path; });

    const double floorMs = bench::medianMs(51, [&] {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        // A saved list repeats every row on each line: the first and the last are all it needs.
        const QByteArray bytes = file.readAll();
        const qsizetype firstEnd = bytes.indexOf('\r');
        const qsizetype lastStart = bytes.lastIndexOf('\n', bytes.size() - 2) + 1;
        const QString first = QString::fromUtf8(QByteArrayView(bytes).sliced(3, firstEnd - 3));
        const QString last = QString::fromUtf8(QByteArrayView(bytes).sliced(lastStart));
        if (first.isEmpty() || last.count(QStringLiteral("\"\"")) != kComplexes - 1)
            std::abort();
    });
    const double readMs = bench::medianMs(51, [&] {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        std::vector<zorvane::ComplexRow> rows = zorvane::complexesInFile(file.readAll()).value();
        zorvane::timeComplexes(window.catalogue(), rows);
        if (rows.size() != size_t(kComplexes))
            std::abort();
    });
    const double openMs = bench::medianMs(51, [&] {
        Q_EMIT window.openListButton->clicked();
        window.complexListView->viewport()->repaint();
    });
    if (window.complexListView->model()->rowCount() != kComplexes)
        std::abort();

    std::printf("file of %d complexes, %lld bytes\n", kComplexes, qlonglong(content.size()));
    std::printf("of which reading the rows and their times: %.2f ms\n", readMs);
    std::printf("%-40s %9.2f ms   floor %9.2f ms   ratio %5.2f\n", "open a file of 60 complexes",
                openMs, floorMs, openMs / floorMs);

    // A hand-made file of a thousand complexes, each naming a program the catalogue lacks: opened
    // as the user does, its one message of problems shown in the real box, closed at once.
    const QString manyPath = folders.scratch() + QStringLiteral("/many.csv");
    {
        QByteArray many("\xEF\xBB\xBF");
        for (int i = 1; i <= kManyComplexes; ++i)
            many += QStringLiteral("\"Complex %1\";\"1\";\"x\";\"1\";\"99999999;0\"\r\n")
                        .arg(i)
                        .toUtf8();
        QFile file(manyPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(many) != many.size())
            return 1;
    }
    zorvane::ui::setFileDialogHook([&](const zorvane::ui::FileDialogRequest&) { return manyPath; });
    zorvane::ui::setMessageHook({});
    int boxes = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ++boxes;
            box->done(0);
        }
    });
    closer.start(1);
    const double manyFloorMs = bench::medianMs(3, [&] {
        QFile file(manyPath);
        file.open(QIODevice::ReadOnly);
        // Every line is a complex here: all of them decoded and cut apart.
        const QStringList lines =
            QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        if (lines.size() != kManyComplexes)
            std::abort();
    });
    const double manyOpenMs = bench::medianMs(3, [&] {
        Q_EMIT window.openListButton->clicked();
        window.complexListView->viewport()->repaint();
    });
    closer.stop();
    if (window.complexListView->model()->rowCount() != kManyComplexes || boxes != 3)
        std::abort();
    std::printf("%-40s %9.2f ms   floor %9.2f ms   ratio %5.2f\n", "open 1,000 complexes, one box",
                manyOpenMs, manyFloorMs, manyOpenMs / manyFloorMs);
    return 0;
}
