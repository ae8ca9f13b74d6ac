// Lists of growing size in the main window over the large catalogue, as the user meets them:
// opening a saved list, one edit's autosave (the time the window's thread spends on it), the
// session view of the whole list and its PDF. A list from a file or the work in progress holds
// at most ComplexList::kMaxRows complexes (1,000), so the sizes are 10, 100 and 1,000; each
// target holds at every size, and the growth from 100 to 1,000 complexes (10 times the list)
// shows whether the work is linear in the list's size.

#include "bench_support.h"
#include "window_support.h"

#include "app/core/complex/complex_file.h"
#include "app/gui/main_window.h"
#include "app/gui/session/session_chart.h"
#include "app/gui/session/session_dialog.h"
#include "app/gui/widgets/file_dialogs.h"
#include "app/gui/widgets/image_button.h"
#include "app/gui/widgets/messages.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTableView>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double msSince(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

bool fileHolds(const QString& path, const QByteArray& text) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll().contains(text);
}

struct Figures {
    double open = 0, edit = 0, session = 0, pdfEach = 0;
};

void line(const char* figure, int complexes, double value, double target, const char* unit) {
    std::printf("%-34s %6d  %10.2f %-9s target <= %-7g %s\n", figure, complexes, value, unit,
                target, value <= target ? "met" : "NOT MET");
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
    const QString autosave = folders.options().workspace + QStringLiteral("autosave.json");

    std::printf("%-34s %6s  %10s\n", "figure", "size", "value");
    std::vector<Figures> figures;
    for (const int complexes : {10, 100, zorvane::ComplexList::kMaxRows}) {
        const QString path = folders.scratch() + QStringLiteral("/list-%1.csv").arg(complexes);
        const QByteArray content = bench::savedListFile(window.catalogue(), complexes);
        {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
                return 1;
        }
        zorvane::ui::setFileDialogHook([&](const zorvane::ui::FileDialogRequest&) { return path; });

        // Open: the button to a painted grid, the events the open left pending included.
        const double openMs = bench::medianMs(complexes >= 1000 ? 5 : 11, [&] {
            Q_EMIT window.openListButton->clicked();
            window.complexListView->viewport()->repaint();
            QCoreApplication::processEvents();
        });
        if (window.complexListView->model()->rowCount() != complexes)
            std::abort();
        line("open", complexes, openMs, 500, "ms");

        // One edit: a letter typed in the name box, with everything the window's thread does
        // for it until its events are handled.
        int letter = 0;
        const double editMs = bench::medianMs(21, [&] {
            window.complexNameEdit->setText(QStringLiteral("Name %1").arg(++letter));
            QCoreApplication::processEvents();
        });
        line("one edit's autosave, window thread", complexes, editMs, 5, "ms");
        // The file written for that edit (on whatever thread writes it).
        QElapsedTimer settle;
        settle.start();
        while (!fileHolds(autosave, QStringLiteral("Name %1").arg(letter).toUtf8())) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            if (settle.elapsed() > 10000)
                std::abort();
        }
        std::printf("%-34s %6d  %10lld bytes\n", "  autosave file", complexes,
                    qlonglong(QFileInfo(autosave).size()));

        // The session view of the whole list, and its PDF.
        double sessionMs = 0;
        double pdfMs = 0;
        const QString pdf = folders.scratch() + QStringLiteral("/session.pdf");
        zorvane::ui::setModalHook([&](QDialog* dialog) {
            auto* session = qobject_cast<zorvane::SessionDialog*>(dialog);
            if (!session)
                return 0;
            QElapsedTimer timer;
            timer.start();
            session->scopeBox->setCurrentIndex(session->scopeBox->count() - 1);
            session->chart->repaint();
            sessionMs = msSince(timer);
            zorvane::ui::setFileDialogHook(
                [&](const zorvane::ui::FileDialogRequest&) { return pdf; });
            timer.start();
            session->saveAsPdfAction->trigger();
            pdfMs = msSince(timer);
            return 0;
        });
        window.complexListView->selectRow(0);
        Q_EMIT window.sessionButton->clicked();
        zorvane::ui::setModalHook({});
        if (sessionMs == 0 || !QFileInfo::exists(pdf))
            std::abort();
        line("session view of the whole list", complexes, sessionMs, 200, "ms");
        line("PDF, a complex", complexes, pdfMs / complexes, 5, "ms");
        QFile::remove(pdf);
        figures.push_back({openMs, editMs, sessionMs, pdfMs / complexes});
    }
    // Linear work grows about ten times from 100 to 1,000 complexes (the per-complex PDF time
    // stays the same); twice that leaves room for noise, not for work that grows as a square.
    const Figures& hundred = figures[1];
    const Figures& thousand = figures[2];
    const auto growth = [](const char* figure, double from, double to, double bound) {
        std::printf("%-34s 100 -> 1000: x%.1f   target <= x%g   %s\n", figure, to / from, bound,
                    to / from <= bound ? "met" : "NOT MET");
    };
    growth("growth of open", hundred.open, thousand.open, 20);
    growth("growth of an edit's autosave", hundred.edit, thousand.edit, 20);
    growth("growth of the session view", hundred.session, thousand.session, 20);
    growth("growth of the PDF, a complex", hundred.pdfEach, thousand.pdfEach, 2);

    // A saved list repeats the rows before it on each line, so its size grows as the square of
    // the list's: what it costs at the bound of the composition's list and of a device.
    for (const int complexes : {10, 50, 100, 255, zorvane::ComplexList::kMaxRows})
        std::printf("%-34s %6d  %10lld bytes\n", "saved list file", complexes,
                    qlonglong(bench::savedListFile(window.catalogue(), complexes).size()));
    return 0;
}
