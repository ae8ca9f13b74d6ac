#pragma once

#include <QObject>

#include <initializer_list>

class QEvent;
class QHeaderView;
class QTableView;

namespace zorvane::ui {

// The column of a grid that takes whatever width the others leave.
inline constexpr int kNameColumn = 1;

// The columns start at their designed widths and the user may resize them; the name column
// takes whatever width the others leave, so a wider grid shows more of the names. Columns past
// the designed widths are hidden.
void setupView(QTableView* view, std::initializer_list<int> widths, int columns);

// The selected row of a grid over `count` rows: always one of the rows while there are any,
// -1 when there are none.
int currentRow(const QTableView* view, int count);

// Selects a whole row through a cell that opens no editor.
void selectRow(QTableView* view, int row);

// The width a column's caption needs. (QHeaderView's own hint reserves room for a bold caption,
// which these grids never show.)
int captionWidth(const QHeaderView* header, int section);

// After the captions changed language: a column too narrow for its caption widens; the name
// column gives way.
void widenToCaptions(QTableView* view);

// Shows the times of a grid whole where the name column can spare the width: once the name
// column is wider than designed (a larger window), a time column that cuts its times short
// takes what it needs of that surplus. It only ever widens the time column.
class TimeColumnFit : public QObject {
public:
    TimeColumnFit(QTableView* view, int timeColumn, int nameDesigned);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // After the stretching name column has taken its new width.
    void schedule();
    void fit();

    QTableView* view_;
    int timeColumn_;
    int nameDesigned_;
    bool scheduled_ = false;
};

} // namespace zorvane::ui
