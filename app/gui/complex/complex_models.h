#pragma once

#include "app/core/complex/complex_list.h"
#include "app/core/complex/composition.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

#include <functional>
#include <vector>

namespace zorvane {

// A grid over a store of the window's that every edit of the store goes through, so that the
// grid hears of each change as it is made: rows added, removed or moved, cells changed. Its
// first column numbers the rows from 1. A removed or moved row takes its number along, and the
// rows whose place changed are numbered again right after, as a change of their data: so no
// removal or move changes another row's data, as item views expect. It keeps its captions, so
// that nothing of the catalogue is read while the window is taken down.
class NumberedTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The column captions, in the order of the columns.
    void relabel(const QStringList& headers);

protected:
    // The number the first column shows in a row.
    QString number(int row) const { return QString::number(numbers_[size_t(row)]); }

    // Each after the store has changed that way; `storeRows` is its count of rows now.
    void rowsAppended(int storeRows);
    // Every row may have changed: the rows that stay in place are read again, the others are
    // added or removed at the end.
    void rowsReplaced(int storeRows);
    void cellsChanged(int firstRow, int lastRow, int firstColumn, int lastColumn);

    // Each around the store's own change, which `change` makes: the grid is told before and
    // after it, also when it throws part way.
    void removeRowBy(int row, const std::function<void()>& change);
    // Swaps a row with the one below.
    void moveRowDownBy(int row, const std::function<void()>& change);

private:
    void renumber(int firstRow, int lastRow);

    QStringList headers_;
    std::vector<int> numbers_; // one a shown row
};

// compositionView: a grid without cells of its own. Every cell but the number is asked of the
// get-value handler and every edit handed to the set-value handler; the pause column gives the
// index of its item. The composition changes only through here.
class CompositionModel : public NumberedTableModel {
    Q_OBJECT
public:
    using GetValue = std::function<void(int col, int row, QVariant& value)>;
    using SetValue = std::function<void(int col, int row, const QVariant& value)>;

    CompositionModel(const Catalogue& catalogue, GetValue get, SetValue set,
                     QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const Composition& composition() const { return composition_; }

    // Composition's own edits, each announced to the grid.
    void setCell(int col, int row, const QVariant& value);
    void setPauseForAllRows(bool all) { composition_.pauseForAllRows = all; }
    bool append(const QString& name, const QString& id, qint64* total);
    qint64 choosePause(int row, int item);
    bool moveUp(int row);
    bool moveDown(int row);
    qint64 remove(int row);
    qint64 load(const std::vector<Composition::Item>& items);
    qint64 relabelRows();

private:
    Composition composition_;
    GetValue get_;
    SetValue set_;
};

// complexListView: the complex list, read-only, the last two columns (ids, pauses) hidden by
// the view. The list changes only through here.
class ComplexListModel : public NumberedTableModel {
    Q_OBJECT
public:
    static constexpr int kTimeColumn = 3;
    static constexpr int kDivisorColumn = 4;

    explicit ComplexListModel(const Catalogue& catalogue, QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const ComplexList& list() const { return list_; }

    // ComplexList's own edits, each announced to the grid.
    void append(ComplexRow row);
    void remove(int row);
    // False, with nothing changed, where there is no neighbour to swap with.
    bool moveUp(int row);
    bool moveDown(int row);
    void setDivisor(int row, const QString& divisor);
    void setTime(int row, const QString& time);
    // Every row's time as `timeOf` gives it, in order; the rows it gave a time before it threw
    // keep theirs.
    void retime(const std::function<QString(const ComplexRow& row)>& timeOf);
    void replace(std::vector<ComplexRow> rows);

private:
    ComplexList list_;
};

// The list's divisor column: "÷2" for a complex whose programs run half their time.
class DivisorDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QString displayText(const QVariant& value, const QLocale& locale) const override;
};

// The pause column's pop-up list: it drops down as soon as the cell is entered, and only an
// item the user picks is stored.
class PauseDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
};

} // namespace zorvane
