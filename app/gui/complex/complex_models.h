#pragma once

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

#include <functional>

namespace zorvane {

class ComplexList;
class Composition;

// A table over a store of the window's: it shows as many rows as the store had at the last
// sync and keeps its captions, so that nothing of the catalogue is read while the window is
// taken down.
class StoreTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Brings the shown rows in line with the store and re-reads every cell.
    void sync();
    // The column captions, in the order of the columns.
    void relabel(const QStringList& headers);

protected:
    virtual int storeRows() const = 0;

private:
    QStringList headers_;
    int shownRows_ = 0;
};

// compositionView: a grid without cells of its own. Every cell is asked of the get-value handler
// and every edit handed to the set-value handler; the pause column gives the index of its item.
class CompositionModel : public StoreTableModel {
    Q_OBJECT
public:
    using GetValue = std::function<void(int col, int row, QVariant& value)>;
    using SetValue = std::function<void(int col, int row, const QVariant& value)>;

    CompositionModel(const Composition& composition, GetValue get, SetValue set,
                     QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

protected:
    int storeRows() const override;

private:
    const Composition& composition_;
    GetValue get_;
    SetValue set_;
};

// complexListView: the complex list, read-only, the last two columns (ids, pauses) hidden by
// the view.
class ComplexListModel : public StoreTableModel {
    Q_OBJECT
public:
    static constexpr int kDivisorColumn = 4;

    explicit ComplexListModel(const ComplexList& list, QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

protected:
    int storeRows() const override;

private:
    const ComplexList& list_;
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
