#include "app/gui/complex/complex_models.h"

#include "app/core/complex/complex_list.h"
#include "app/core/complex/composition.h"

#include <QComboBox>
#include <QTimer>

namespace zorvane {

namespace {

constexpr int kPauseColumn = 3;
const char* const kChosen = "pauseChosen";

} // namespace

int StoreTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shownRows_;
}

QVariant StoreTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return headers_.value(section);
}

void StoreTableModel::sync() {
    // Rows only come and go at the end; every other change is a re-read of the cells.
    const int wanted = storeRows();
    if (wanted > shownRows_) {
        beginInsertRows({}, shownRows_, wanted - 1);
        shownRows_ = wanted;
        endInsertRows();
    } else if (wanted < shownRows_) {
        beginRemoveRows({}, wanted, shownRows_ - 1);
        shownRows_ = wanted;
        endRemoveRows();
    }
    if (shownRows_ > 0)
        Q_EMIT dataChanged(index(0, 0), index(shownRows_ - 1, columnCount() - 1));
}

void StoreTableModel::relabel(const QStringList& headers) {
    headers_ = headers;
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

CompositionModel::CompositionModel(const Composition& composition, GetValue get, SetValue set,
                                   QObject* parent)
    : StoreTableModel(parent), composition_(composition), get_(std::move(get)),
      set_(std::move(set)) {}

int CompositionModel::storeRows() const {
    return composition_.rowCount();
}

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
    QVariant value;
    get_(index.column(), index.row(), value);
    if (index.column() != kPauseColumn)
        return value.toString();
    if (role == Qt::EditRole)
        return value;
    // A pause that is not one of the items shows no item.
    return value.isValid() ? QString::number(Composition::kPauseItems.at(size_t(value.toInt())))
                           : QString();
}

bool CompositionModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != Qt::EditRole)
        return false;
    set_(index.column(), index.row(), value);
    return true;
}

Qt::ItemFlags CompositionModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == kPauseColumn)
        f |= Qt::ItemIsEditable;
    return f;
}

ComplexListModel::ComplexListModel(const ComplexList& list, QObject* parent)
    : StoreTableModel(parent), list_(list) {}

int ComplexListModel::storeRows() const {
    return list_.rowCount();
}

int ComplexListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ComplexList::kColumns;
}

QVariant ComplexListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || index.row() >= list_.rowCount() ||
        (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole))
        return {};
    return list_.cell(index.column(), index.row());
}

QString DivisorDelegate::displayText(const QVariant& value, const QLocale&) const {
    const QString divisor = value.toString();
    return divisor.isEmpty() ? QString() : QStringLiteral("÷") + divisor;
}

QWidget* PauseDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                     const QModelIndex&) const {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("pauseList"));
    for (const int minutes : Composition::kPauseItems)
        combo->addItem(QString::number(minutes));
    auto* self = const_cast<PauseDelegate*>(this);
    connect(combo, &QComboBox::activated, self, [self, combo] {
        combo->setProperty(kChosen, true);
        Q_EMIT self->commitData(combo);
        Q_EMIT self->closeEditor(combo);
    });
    QTimer::singleShot(0, combo, &QComboBox::showPopup);
    return combo;
}

void PauseDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* combo = static_cast<QComboBox*>(editor);
    const QVariant item = index.data(Qt::EditRole);
    combo->setCurrentIndex(item.isValid() ? item.toInt() : -1);
}

void PauseDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                 const QModelIndex& index) const {
    auto* combo = static_cast<QComboBox*>(editor);
    // Leaving the cell without picking an item changes nothing.
    if (!combo->property(kChosen).toBool() || combo->currentIndex() < 0)
        return;
    combo->setProperty(kChosen, false);
    model->setData(index, combo->currentIndex(), Qt::EditRole);
}

} // namespace zorvane
