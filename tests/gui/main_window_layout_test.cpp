// The main window as the user sizes it: as designed at its smallest, the grids, the tree and
// the memos growing with it, column widths the user drags, and all of it kept for the next start.

#include "app/core/complex/autosave.h"
#include "complex_fixture.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTableWidget>

using namespace complex_test;

namespace {

// The controls that grow with the window.
QList<QWidget*> growing(MainWindow& w) {
    // The order here pairs entries by index: enlargedTheGridsAndMemosGrow stores sizes from one
    // call and reads controls from later calls, so every call must return the same controls in the
    // same order.
    return {w.catalogueTree, w.compositionView, w.complexListView,
            w.stepsGrid,     w.descriptionEdit, w.detailsView};
}

// Visible controls of the window that overlap: a label counts by the part its text covers.
QStringList overlaps(QWidget* window) {
    // Only direct children of the window are placed and compared. Controls nested inside another
    // widget are not checked against each other, and hidden controls and separate windows are
    // skipped.
    QList<std::pair<QWidget*, QRect>> placed;
    for (QWidget* w : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!w->isVisibleTo(window) || w->isWindow())
            continue;
        QRect r = w->geometry();
        // A label counts only by the box its text needs. That box is its size hint capped at its
        // geometry, placed inside the geometry by the label's alignment and direction. A wide
        // label with short right-aligned text therefore does not collide with a control beside its
        // empty left part.
        if (auto* label = qobject_cast<QLabel*>(w))
            r = QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                    label->sizeHint().boundedTo(r.size()), r);
        placed.push_back({w, r});
    }
    QStringList found;
    for (qsizetype i = 0; i < placed.size(); ++i) {
        // Besides overlaps, any control whose rectangle reaches outside the window's own rectangle
        // is reported.
        if (!window->rect().contains(placed[i].second))
            found << placed[i].first->objectName() + QStringLiteral(" leaves the window");
        // Each pair is tested once, since j starts after i. A common strip only one pixel wide or
        // tall is allowed. For example, one button spanning x 928 to 960 and the next starting at
        // 960 share a single column and are not reported.
        for (qsizetype j = i + 1; j < placed.size(); ++j)
            // Image buttons in a row share their edge pixel by design.
            if (const QRect common = placed[i].second & placed[j].second;
                common.width() > 1 && common.height() > 1)
                found << placed[i].first->objectName() + QStringLiteral(" / ") +
                             placed[j].first->objectName();
    }
    return found;
}

// The widths come in header order, so two results can be compared column by column with QCOMPARE.
QList<int> columnWidths(const QTableView* view) {
    QList<int> widths;
    for (int c = 0; c < view->horizontalHeader()->count(); ++c)
        widths << view->columnWidth(c);
    return widths;
}

// The user drags the right edge of a column's header by `dx`.
void dragColumnEdge(QTableView* view, int column, int dx) {
    QHeaderView* header = view->horizontalHeader();
    // This is the last pixel of the section in viewport coordinates, the right edge where the
    // header lets the user resize the column.
    const int edge = header->sectionViewportPosition(column) + header->sectionSize(column) - 1;
    const QPoint from(edge, header->height() / 2);
    QTest::mouseMove(header->viewport(), from);
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, from);
    // The pointer passes a midpoint while the button is held, so the header sees motion during the
    // press and not just a press and a release at different points.
    QTest::mouseMove(header->viewport(), from + QPoint(dx / 2, 0));
    QTest::mouseMove(header->viewport(), from + QPoint(dx, 0));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, from + QPoint(dx, 0));
}

} // namespace

class MainWindowLayoutTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The designed rectangles are measured from the top of the area under the menu bar, so every
    // expected position and height here is shifted down by the bar's height.
    void asDesignedAtItsSmallestSize() {
        Session s;
        QVERIFY(s.window);
        MainWindow& w = *s.window;
        // The menu bar along the top, the designed layout under it.
        const int bar = w.menuBar->height();
        QCOMPARE(bar, w.menuBar->sizeHint().height());
        QCOMPARE(w.menuBar->geometry(), QRect(0, 0, 969, bar));
        QCOMPARE(w.size(), QSize(969, 708 + bar));
        QCOMPARE(w.minimumSize(), QSize(969, 708 + bar));
        // The window must be able to grow beyond its smallest size; only shrinking is refused.
        QVERIFY(w.maximumWidth() > 969 && w.maximumHeight() > 708 + bar);
        // Smaller is refused.
        w.resize(800, 600);
        QCOMPARE(w.size(), QSize(969, 708 + bar));

        // These are the designed rectangles. The loop below moves each one down by the bar before
        // comparing it with the control's actual geometry.
        const std::pair<QWidget*, QRect> designed[] = {
            {w.catalogueTree, {8, 144, 329, 313}},
            {w.compositionView, {392, 88, 257, 369}},
            {w.complexListView, {704, 112, 256, 345}},
            {w.stepsGrid, {392, 568, 257, 129}},
            {w.descriptionEdit, {8, 584, 329, 113}},
            {w.detailsView, {704, 568, 257, 129}},
            {w.languageBox, {800, 24, 161, 22}},
            {w.addProgramButton, {344, 272, 41, 41}},
            {w.removeComplexButton, {928, 52, 33, 33}},
            {w.writeDeviceButton, {912, 480, 50, 50}},
            {w.shortNameEdit, {176, 544, 161, 22}},
            {w.compositionTimeLabel, {520, 460, 128, 17}},
        };
        for (const auto& [control, place] : designed)
            QVERIFY2(control->geometry() == place.translated(0, bar),
                     qPrintable(control->objectName()));
        const QStringList overlapping = overlaps(&w);
        QVERIFY2(overlapping.isEmpty(), qPrintable(overlapping.join(QStringLiteral(", "))));
    }

    // The window grows by 300 pixels in width and 240 in height. Each growing control must gain at
    // least 90 and 70 of them, and nothing may start to overlap.
    void enlargedTheGridsAndMemosGrow() {
        Session s;
        QVERIFY(s.window);
        MainWindow& w = *s.window;
        // A complex is added first, so the list has a row while it grows.
        QVERIFY(addComplex(w, QStringLiteral("Один"), {{0, kAquaName}}));
        QList<QSize> before;
        for (QWidget* control : growing(w))
            before << control->size();
        const QList<int> composition = columnWidths(w.compositionView);
        const QList<int> list = columnWidths(w.complexListView);

        const int bar = w.menuBar->height();
        w.resize(969 + 300, 708 + bar + 240);
        QCOMPARE(w.size(), QSize(1269, 948 + bar));
        for (qsizetype i = 0; i < before.size(); ++i) {
            const QSize now = growing(w).at(i)->size();
            QVERIFY2(now.width() >= before[i].width() + 90 &&
                         now.height() >= before[i].height() + 70,
                     qPrintable(growing(w).at(i)->objectName()));
        }
        // The name columns take the width the grids gained; the others keep theirs.
        for (const auto& [view, widths] :
             {std::pair{w.compositionView, composition}, std::pair{w.complexListView, list}}) {
            // Once the name column has been checked to grow, its old width is written back. The
            // comparison of the whole list then proves that every other column kept exactly its
            // width.
            QList<int> now = columnWidths(view);
            QCOMPARE(now.size(), widths.size());
            QVERIFY2(now[1] >= widths[1] + 90, qPrintable(view->objectName()));
            now[1] = widths[1];
            QCOMPARE(now, widths);
        }
        const QStringList overlapping = overlaps(&w);
        QVERIFY2(overlapping.isEmpty(), qPrintable(overlapping.join(QStringLiteral(", "))));
    }

    void timesShowWholeOnceTheWindowIsLarger() {
        Workspace workspace;
        Answers answers;
        // A complex of 60 programs of 200 s with 8 minutes' pause each (kept from the last run):
        // 11 hours 20 minutes, with Aqua's 5 minutes 11 hours 25 minutes.
        QStringList ids(60, QLatin1String(kMine.id)), pauses(60, QStringLiteral("8"));
        // The last of the 60 entries is swapped for Aqua, which gives the 5 extra minutes in the
        // total.
        ids.last() = QLatin1String(kAqua.id);
        WorkInProgress work;
        work.list = {{QStringLiteral("Вечер"), QStringLiteral("60"), QString(), QStringLiteral("1"),
                      ids.join(QLatin1Char(';')), pauses.join(QLatin1Char(';'))}};
        // The work is saved before the window opens, so the window starts with this list already
        // in it.
        QVERIFY(QDir().mkpath(link::workspaceFolder()));
        AutosaveStore(link::workspaceFolder()).save(work);
        auto w = openWindow(workspace);
        QVERIFY(w);
        QTableView* list = w->complexListView;
        const QString time = cell(list, 0, 3);
        QVERIFY2(time.startsWith("11 " + hours() + ". "), qPrintable(time));
        // This is the width the full time text needs in the list's own font. Column 3 is judged
        // against it before and after the window grows.
        const int needed = list->fontMetrics().horizontalAdvance(time);
        // At the designed size the name keeps its width; the time is cut short (its tooltip
        // holds it whole).
        QVERIFY(list->columnWidth(3) < needed);
        QCOMPARE(list->model()->index(0, 3).data(Qt::ToolTipRole).toString(), time);

        w->resize(1269, w->height());
        // QTRY_VERIFY polls until the column has widened, or fails at its timeout.
        QTRY_VERIFY(list->columnWidth(3) > needed);
        // The name column must stay at least 110 pixels wide while the time column takes the width
        // it needs.
        QVERIFY(list->columnWidth(1) >= 110);
        QVERIFY(answers.messages.isEmpty());
    }

    // The block ensures the first window is closed and destroyed before a second one opens on the
    // same workspace. Only what that first window left behind can make the second match.
    void sizePlaceAndColumnWidthsComeBack() {
        Workspace workspace;
        Answers answers;
        QList<int> composition;
        QList<int> list;
        QList<int> steps;
        {
            auto w = openWindow(workspace);
            QVERIFY(w);
            w->setGeometry(40, 30, 1100, 800);
            const int time = w->compositionView->columnWidth(2);
            // The drag must have actually moved the edge by the full 25 pixels; otherwise the
            // later comparison could pass with unchanged widths.
            dragColumnEdge(w->compositionView, 2, 25);
            QCOMPARE(w->compositionView->columnWidth(2), time + 25);
            // A negative distance drags the edge left and narrows the column.
            dragColumnEdge(w->complexListView, 3, -10);
            dragColumnEdge(w->stepsGrid, 1, 20);
            composition = columnWidths(w->compositionView);
            list = columnWidths(w->complexListView);
            steps = columnWidths(w->stepsGrid);
            w->close();
        }
        auto again = openWindow(workspace);
        QVERIFY(again);
        QCOMPARE(again->geometry(), QRect(40, 30, 1100, 800));
        QCOMPARE(columnWidths(again->compositionView), composition);
        QCOMPARE(columnWidths(again->complexListView), list);
        QCOMPARE(columnWidths(again->stepsGrid), steps);
        QVERIFY(answers.messages.isEmpty());
    }

    // Each image button is drawn for a device pixel ratio of 2.0. The drawing must have twice the
    // size of the picture fitted into the button with its aspect ratio kept. For example, a 41×41
    // button showing a square picture needs an 82×82 drawing.
    void iconsHaveTwiceAsManyPixelsForScaledScreens() {
        Session s;
        QVERIFY(s.window);
        for (ui::ImageButton* button : s.window->findChildren<ui::ImageButton*>()) {
            const QImage onScreen = button->pictureOnScreen(2.0);
            const QSize logical =
                button->picture().size().scaled(button->size(), Qt::KeepAspectRatio);
            QCOMPARE(onScreen.size(), logical * 2);
            // Drawn from the larger picture, it keeps edges that an enlarged small one blurs.
            if (logical.width() * 2 > button->picture().width()) {
                // The reference is the stored picture smoothly enlarged to the same size, which is
                // what drawing from the small picture alone would give.
                const QImage blurred = button->picture().scaled(
                    onScreen.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                // Both images are brought to one format, so the comparison is about pixels and not
                // about pixel format.
                QVERIFY2(onScreen.convertToFormat(blurred.format()) != blurred,
                         qPrintable(button->objectName()));
            }
        }
    }
};

// QTEST_MAIN provides main for this test class.
QTEST_MAIN(MainWindowLayoutTest)
#include "main_window_layout_test.moc"
