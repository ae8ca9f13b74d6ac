/*
 * Provides the item models over the composition and the complex list, plus the delegates for the
 * divisor and pause columns. NumberedTableModel holds only row numbers and captions. Each store
 * edit goes through a subclass method that wraps it in begin/end notifications and dataChanged,
 * using scope guards so the view is told even when the change throws. CompositionModel reads and
 * writes cells through the handlers it is given, while ComplexListModel reads its ComplexList
 * directly. PauseDelegate edits the pause column as a drop-down whose chosen index reaches
 * setData.
 */
#include "app/gui/complex/complex_models.h"

#include <QComboBox>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <numeric>
#include <utility>

namespace zorvane {

namespace {

// The composition's pause column is the only editable one, and it holds an item index.
constexpr int kPauseColumn = 3;
// This dynamic property marks a combo in which the user picked an item; setModelData checks and
// clears it.
const char* const kChosen = "pauseChosen";

} // namespace

int NumberedTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(numbers_.size());
}

QVariant NumberedTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // value() gives an empty caption for a section beyond headers_, for example before relabel is
    // called.
    return headers_.value(section);
}

void NumberedTableModel::relabel(const QStringList& headers) {
    headers_ = headers;
    // Column 0 up to the subclass's last column is redrawn.
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void NumberedTableModel::rowsAppended(int storeRows) {
    const int shown = rowCount();
    // Nothing is announced when the store has no more rows than are shown.
    if (storeRows <= shown)
        return;
    beginInsertRows({}, shown, storeRows - 1);
    numbers_.resize(size_t(storeRows));
    // With 2 rows shown and a store of 5, rows 2 to 4 are inserted and numbered 3, 4 and 5.
    std::iota(numbers_.begin() + shown, numbers_.end(), shown + 1);
    endInsertRows();
}

void NumberedTableModel::rowsReplaced(int storeRows) {
    const int kept = std::min(rowCount(), storeRows);
    // With 5 rows shown and a store of 3, rows 3 and 4 are removed and rows 0 to 2 are read again.
    if (storeRows < rowCount()) {
        beginRemoveRows({}, storeRows, rowCount() - 1);
        numbers_.resize(size_t(storeRows));
        endRemoveRows();
    }
    if (kept > 0)
        cellsChanged(0, kept - 1, 1, columnCount() - 1);
    // With 2 rows shown and a store of 4, rows 0 and 1 changed and rows 2 and 3 are appended here.
    rowsAppended(storeRows);
}

void NumberedTableModel::cellsChanged(int firstRow, int lastRow, int firstColumn, int lastColumn) {
    // Empty ranges are skipped, as when rowCount is 0 and lastRow is -1.
    if (firstRow <= lastRow)
        Q_EMIT dataChanged(index(firstRow, firstColumn), index(lastRow, lastColumn));
}

void NumberedTableModel::removeRowBy(int row, const std::function<void()>& change) {
    beginRemoveRows({}, row, row);
    // The guard runs after change returns or throws, so endRemoveRows always pairs with
    // beginRemoveRows. Removing row 1 of 1,2,3,4 leaves 1,3,4, which are renumbered to 1,2,3.
    const auto announce = qScopeGuard([&] {
        numbers_.erase(numbers_.begin() + row);
        endRemoveRows();
        renumber(row, rowCount() - 1);
    });
    change();
}

void NumberedTableModel::moveRowDownBy(int row, const std::function<void()>& change) {
    // By Qt's rule the destination is counted before the move, so moving one row down by one place
    // names row + 2.
    beginMoveRows({}, row, row, {}, row + 2);
    const auto announce = qScopeGuard([&] {
        // Each number travels with its row during the move, and renumber then gives them back
        // their place.
        std::swap(numbers_[size_t(row)], numbers_[size_t(row) + 1]);
        endMoveRows();
        renumber(row, row + 1);
    });
    change();
}

void NumberedTableModel::renumber(int firstRow, int lastRow) {
    for (int row = firstRow; row <= lastRow; ++row)
        numbers_[size_t(row)] = row + 1;
    cellsChanged(firstRow, lastRow, 0, 0);
}

CompositionModel::CompositionModel(const Catalogue& catalogue, GetValue get, SetValue set,
                                   QObject* parent)
    : NumberedTableModel(parent), composition_(catalogue), get_(std::move(get)),
      set_(std::move(set)) {}

int CompositionModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Composition::kGridColumns;
}

QVariant CompositionModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    if (role == Qt::ToolTipRole) // a long name or time cut short in its column
        return index.column() == kPauseColumn ? QVariant() : data(index, Qt::DisplayRole);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    // The number comes from numbers_, not from the handler.
    if (index.column() == 0)
        return number(index.row());
    QVariant value;
    get_(index.column(), index.row(), value);
    if (index.column() != kPauseColumn)
        return value.toString();
    // The edit role gives the raw item index, which PauseDelegate::setEditorData reads.
    if (role == Qt::EditRole)
        return value;
    // A pause that is not one of the items shows no item.
    return value.isValid() ? QString::number(Composition::kPauseItems.at(size_t(value.toInt())))
                           : QString();
}

bool CompositionModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != Qt::EditRole)
        return false;
    // Only the pause column reaches here from the view, since flags makes no other cell editable.
    set_(index.column(), index.row(), value);
    return true;
}

Qt::ItemFlags CompositionModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == kPauseColumn)
        f |= Qt::ItemIsEditable;
    return f;
}

void CompositionModel::setCell(int col, int row, const QVariant& value) {
    composition_.cell(col, row) = value;
    // A single cell is announced.
    cellsChanged(row, row, col, col);
}

bool CompositionModel::append(const QString& name, const QString& id, qint64* total) {
    if (!composition_.append(name, id, total))
        return false;
    // The row is announced only after the composition has accepted it.
    rowsAppended(composition_.rowCount());
    return true;
}

qint64 CompositionModel::choosePause(int row, int item) {
    // Every row's pause and time may change, also when a time cannot be worked out part way.
    const auto announce = qScopeGuard([this] { cellsChanged(0, rowCount() - 1, 2, 3); });
    return composition_.choosePause(row, item);
}

bool CompositionModel::moveUp(int row) {
    // Moving a row up is done as moving the row above it down.
    if (row <= 0 || row >= rowCount())
        return false;
    moveRowDownBy(row - 1, [&] { composition_.moveUp(row); });
    return true;
}

bool CompositionModel::moveDown(int row) {
    if (row < 0 || row >= rowCount() - 1)
        return false;
    moveRowDownBy(row, [&] { composition_.moveDown(row); });
    return true;
}

qint64 CompositionModel::remove(int row) {
    // An out-of-range row returns 0 and changes nothing.
    if (row < 0 || row >= rowCount())
        return 0;
    qint64 total = 0;
    removeRowBy(row, [&] { total = composition_.remove(row); });
    return total;
}

qint64 CompositionModel::load(const std::vector<Composition::Item>& items) {
    // This is announced through rowsReplaced even when load throws part way.
    const auto announce = qScopeGuard([this] { rowsReplaced(composition_.rowCount()); });
    return composition_.load(items);
}

qint64 CompositionModel::relabelRows() {
    // Columns 1 and 2 of every row are read again.
    const auto announce = qScopeGuard([this] { cellsChanged(0, rowCount() - 1, 1, 2); });
    return composition_.relabel();
}

ComplexListModel::ComplexListModel(const Catalogue& catalogue, QObject* parent)
    : NumberedTableModel(parent), list_(catalogue) {}

int ComplexListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ComplexList::kColumns;
}

QVariant ComplexListModel::data(const QModelIndex& index, int role) const {
    // Only rows the list holds are answered, and the tooltip repeats the cell's text.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || index.row() >= list_.rowCount() ||
        (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole))
        return {};
    return index.column() == 0 ? number(index.row()) : list_.cell(index.column(), index.row());
}

void ComplexListModel::append(ComplexRow row) {
    list_.append(std::move(row));
    rowsAppended(list_.rowCount());
}

void ComplexListModel::remove(int row) {
    if (row < 0 || row >= rowCount())
        return;
    // Out-of-range rows are ignored.
    removeRowBy(row, [&] { list_.removeAt(row); });
}

bool ComplexListModel::moveUp(int row) {
    if (row <= 0 || row >= rowCount())
        return false;
    moveRowDownBy(row - 1, [&] { list_.swap(row - 1, row); });
    return true;
}

bool ComplexListModel::moveDown(int row) {
    if (row < 0 || row >= rowCount() - 1)
        return false;
    moveRowDownBy(row, [&] { list_.swap(row, row + 1); });
    return true;
}

void ComplexListModel::setDivisor(int row, const QString& divisor) {
    list_.row(row).divisor = divisor;
    cellsChanged(row, row, kDivisorColumn, kDivisorColumn);
}

void ComplexListModel::setTime(int row, const QString& time) {
    list_.row(row).time = time;
    cellsChanged(row, row, kTimeColumn, kTimeColumn);
}

void ComplexListModel::retime(const std::function<QString(const ComplexRow& row)>& timeOf) {
    int row = 0;
    // Only rows 0 to row - 1 are announced, the ones reached so far: if timeOf throws at row 2,
    // rows 0 and 1 are announced and row 2 keeps its time.
    const auto announce = qScopeGuard([&] { cellsChanged(0, row - 1, kTimeColumn, kTimeColumn); });
    for (; row < list_.rowCount(); ++row)
        list_.row(row).time = timeOf(list_.row(row));
}

void ComplexListModel::replace(std::vector<ComplexRow> rows) {
    // The list is cleared and refilled, then announced once through rowsReplaced.
    list_.clear();
    for (ComplexRow& row : rows)
        list_.append(std::move(row));
    rowsReplaced(list_.rowCount());
}

QString DivisorDelegate::displayText(const QVariant& value, const QLocale&) const {
    const QString divisor = value.toString();
    // An empty divisor shows nothing, and "1" shows "÷1".
    return divisor.isEmpty() ? QString() : QStringLiteral("÷") + divisor;
}

QWidget* PauseDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                     const QModelIndex&) const {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("pauseList"));
    for (const int minutes : Composition::kPauseItems)
        combo->addItem(QString::number(minutes));
    // createEditor is const, but the delegate's signals are emitted from the connection below.
    auto* self = const_cast<PauseDelegate*>(this);
    // activated fires only when the user picks an item; the mark lets setModelData store the pick,
    // then the editor closes.
    connect(combo, &QComboBox::activated, self, [self, combo] {
        combo->setProperty(kChosen, true);
        Q_EMIT self->commitData(combo);
        Q_EMIT self->closeEditor(combo);
    });
    // The popup opens once the view has placed the editor, so the list drops down as soon as the
    // cell is entered.
    QTimer::singleShot(0, combo, &QComboBox::showPopup);
    return combo;
}

void PauseDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* combo = static_cast<QComboBox*>(editor);
    const QVariant item = index.data(Qt::EditRole);
    // With no valid index, no item is selected.
    combo->setCurrentIndex(item.isValid() ? item.toInt() : -1);
}

void PauseDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                 const QModelIndex& index) const {
    auto* combo = static_cast<QComboBox*>(editor);
    // Leaving the cell without picking an item changes nothing.
    if (!combo->property(kChosen).toBool() || combo->currentIndex() < 0)
        return;
    // Cleared so that a later commit without a new pick stores nothing.
    combo->setProperty(kChosen, false);
    // The combo's index is the item index the model stores.
    model->setData(index, combo->currentIndex(), Qt::EditRole);
}

} // namespace zorvane
