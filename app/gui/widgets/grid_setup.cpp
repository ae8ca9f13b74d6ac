/*
 * Shared set-up for the program's table views: fixed 21-pixel rows with no row header, whole-row
 * single selection, and user-resizable columns with the name column stretching. Helpers return a
 * clamped current row and size columns to their captions. TimeColumnFit watches the view's resizes
 * and the model's row and data changes. One queued call later, it lets a time column take part of
 * the width the name column has beyond its designed width. It is a child of the view, and it
 * connects only to the model the view has when it is built.
 */
#include "app/gui/widgets/grid_setup.h"

#include <QEvent>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>

#include <algorithm>

namespace zorvane::ui {

void setupView(QTableView* view, std::initializer_list<int> widths, int columns) {
    // A slightly smaller type lets the times fit their columns.
    QFont font = view->font();
    // pointSizeF is -1 for a font set in pixels, so only a point-sized font is reduced, e.g. 10 pt
    // to 9 pt.
    if (font.pointSizeF() > 0) {
        font.setPointSizeF(font.pointSizeF() * 0.9);
        view->setFont(font);
    }
    view->verticalHeader()->setVisible(false);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setMinimumSectionSize(21);
    view->verticalHeader()->setDefaultSectionSize(21);
    QHeaderView* header = view->horizontalHeader();
    header->setHighlightSections(false);
    header->setSectionsMovable(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    // This must come after the blanket Interactive mode, which would otherwise overwrite the name
    // column's Stretch.
    header->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Widths apply from column 0 on. With {40, 200} and 5 columns, columns 0 and 1 get widths and
    // columns 2 to 4 are hidden.
    int c = 0;
    for (const int width : widths)
        view->setColumnWidth(c++, width);
    for (; c < columns; ++c)
        view->setColumnHidden(c, true);
}

int currentRow(const QTableView* view, int count) {
    if (count == 0)
        return -1;
    const QModelIndex current = view->currentIndex();
    // A current row past the end, for example after rows were removed, is clamped to the last row.
    // No current index means row 0.
    return current.isValid() ? std::min(current.row(), count - 1) : 0;
}

void selectRow(QTableView* view, int row) {
    view->setCurrentIndex(view->model()->index(row, kNameColumn));
}

int captionWidth(const QHeaderView* header, int section) {
    // The option is filled from the header's own state and font metrics. With an empty contents
    // size, the style returns the whole section: caption plus the style's padding.
    QStyleOptionHeader option;
    option.initFrom(header);
    option.section = section;
    option.text = header->model()->headerData(section, Qt::Horizontal).toString();
    option.fontMetrics = header->fontMetrics();
    return header->style()
        ->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header)
        .width();
}

void widenToCaptions(QTableView* view) {
    QHeaderView* header = view->horizontalHeader();
    for (int c = 0; c < header->count(); ++c)
        if (c != kNameColumn && !header->isSectionHidden(c))
            header->resizeSection(c, std::max(header->sectionSize(c), captionWidth(header, c)));
}

TimeColumnFit::TimeColumnFit(QTableView* view, int timeColumn, int nameDesigned)
    : QObject(view), view_(view), timeColumn_(timeColumn), nameDesigned_(nameDesigned) {
    // The view's Resize events reach eventFilter through this filter.
    view->installEventFilter(this);
    QAbstractItemModel* model = view->model();
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model, signal, this, &TimeColumnFit::schedule);
    connect(model, &QAbstractItemModel::dataChanged, this, &TimeColumnFit::schedule);
}

bool TimeColumnFit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::Resize)
        schedule();
    return QObject::eventFilter(watched, event);
}

void TimeColumnFit::schedule() {
    // Coalesces a burst of signals into one fit. Queuing the call lets the stretched name column
    // take its new width first.
    if (!scheduled_) {
        scheduled_ = true;
        QMetaObject::invokeMethod(this, &TimeColumnFit::fit, Qt::QueuedConnection);
    }
}

void TimeColumnFit::fit() {
    scheduled_ = false;
    QHeaderView* header = view_->horizontalHeader();
    // QTableView makes sizeHintForColumn protected. The call goes through the public declaration
    // in QAbstractItemView, and the virtual call still runs QTableView's override.
    const int needed = static_cast<QAbstractItemView*>(view_)->sizeHintForColumn(timeColumn_);
    const int missing = needed - header->sectionSize(timeColumn_);
    // Example: the time column needs 80 but has 60, so 20 is missing. The name column is 230
    // against a designed 200, so 30 is spare, and the time column grows by min(20, 30) = 20. With
    // only 10 spare, it would grow to 70.
    const int spare = header->sectionSize(kNameColumn) - nameDesigned_;
    if (missing > 0 && spare > 0)
        header->resizeSection(timeColumn_,
                              header->sectionSize(timeColumn_) + std::min(missing, spare));
}

} // namespace zorvane::ui
