/*
 * Keeps the user's list of complexes in a ComplexListModel it owns and connects the window's name
 * box, grid, buttons and menu actions to it. Each handler that changes rows works through the
 * model and then calls changed(), which keeps a row selected and emits listEdited and edited; most
 * handlers then refresh the total label. The CompositionEditor supplies a new complex and receives
 * a complex taken back for editing. An event filter on the grid, its viewport and the name box
 * opens the menu and adapts typed names, with typingName_ telling typed changes apart from the
 * program's own.
 */
#include "app/gui/complex/complex_list_editor.h"

#include "app/core/texts/text_catalogue.h"
#include "app/gui/complex/complex_models.h"
#include "app/gui/complex/composition_editor.h"
#include "app/gui/widgets/grid_setup.h"
#include "app/gui/widgets/image_button.h"
#include "app/gui/widgets/messages.h"
#include "link/text_ids.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>
#include <QToolTip>

namespace zorvane {

namespace {

// Joins the composition's ids, and separately its pauses, into the single text that a row stores
// for each.
const QLatin1Char kSemicolon(';');

// The keys that open a context menu: the menu key, and Shift+F10 where a keyboard has none.
bool isMenuKey(const QKeyEvent* event) {
    return event->key() == Qt::Key_Menu ||
           (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
}

} // namespace

ComplexListEditor::ComplexListEditor(QWidget* window, const ComplexListWidgets& widgets,
                                     const Catalogue& catalogue, CompositionEditor& composition)
    : QObject(window), window_(window), w_(widgets), cat_(catalogue), composition_(composition),
      model_(std::make_unique<ComplexListModel>(catalogue)) {
    QTableView* grid = w_.complexListView;
    // The view does not take ownership of the model: model_ keeps it for the editor's lifetime.
    grid->setModel(model_.get());
    // The grid is read-only, so rows change only through the handlers below.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With context menu events blocked, the menu opens only from the event filter.
    grid->setContextMenuPolicy(Qt::PreventContextMenu);
    // The divisor, kept in the list's fifth column, shows in a narrow column of its own.
    grid->setItemDelegateForColumn(ComplexListModel::kDivisorColumn, new DivisorDelegate(grid));
    ui::setupView(grid, {20, 110, 36, 81, 30}, ComplexList::kColumns);
    new ui::TimeColumnFit(grid, ComplexListModel::kTimeColumn, 110);
    // The viewport receives the mouse presses and the view receives the key presses, so both must
    // be filtered.
    grid->viewport()->installEventFilter(this);
    grid->installEventFilter(this);
    w_.complexNameEdit->installEventFilter(this);
    // These are kept only to be compared in eventFilter and are never dereferenced there.
    list_ = grid;
    listViewport_ = grid->viewport();
    nameBox_ = w_.complexNameEdit;
    connectControls();
}

// The window's views were created first, so they are gone before the model here.
ComplexListEditor::~ComplexListEditor() = default;

void ComplexListEditor::connectControls() {
    // Each button and action reaches its handler through ui::connectGuarded with the window.
    const auto on = [this](auto* sender, auto signal, void (ComplexListEditor::*handler)()) {
        ui::connectGuarded(window_, sender, signal, this, handler);
    };
    using ui::ImageButton;
    on(w_.addComplexButton, &ImageButton::clicked, &ComplexListEditor::addComplexToList);
    on(w_.editComplexButton, &ImageButton::clicked, &ComplexListEditor::editSelectedComplex);
    on(w_.removeComplexButton, &ImageButton::clicked, &ComplexListEditor::removeSelectedComplex);
    on(w_.editComplexAction, &QAction::triggered, &ComplexListEditor::editSelectedComplex);
    on(w_.removeComplexAction, &QAction::triggered, &ComplexListEditor::removeSelectedComplex);
    on(w_.divideByTwoAction, &QAction::triggered, &ComplexListEditor::divideTimeByTwo);
    on(w_.divideByThreeAction, &QAction::triggered, &ComplexListEditor::divideTimeByThree);
    on(w_.moveComplexUpAction, &QAction::triggered, &ComplexListEditor::moveComplexUp);
    on(w_.moveComplexDownAction, &QAction::triggered, &ComplexListEditor::moveComplexDown);
    // Every change of the name box also emits edited, so edited covers both the list and the name.
    connect(w_.complexNameEdit, &QLineEdit::textChanged, this, &ComplexListEditor::edited);
    // A name put there by the program (a complex taken back, a new name) or emptied by the
    // user has no replaced letters to tell of.
    connect(w_.complexNameEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!typingName_ || text.isEmpty())
            showNameAdapted(false);
    });
}

bool ComplexListEditor::eventFilter(QObject* watched, QEvent* event) {
    // Compared with pointers kept here: this also runs while the window is being taken down.
    if (watched == listViewport_ && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            ui::guarded(window_, [&] {
                // rowAt gives -1 below the last row, and showComplexMenu then opens nothing.
                showComplexMenu(w_.complexListView->rowAt(mouse->position().toPoint().y()),
                                mouse->globalPosition().toPoint());
            });
            // The press is consumed, so the view never acts on it; showComplexMenu selects the row
            // itself.
            return true;
        }
    } else if (watched == list_ && event->type() == QEvent::KeyPress &&
               isMenuKey(static_cast<QKeyEvent*>(event))) {
        // From the keyboard the menu opens on the selected row, below its name.
        ui::guarded(window_, [this] {
            QTableView* grid = w_.complexListView;
            // With no rows this is -1; the index is then invalid and showComplexMenu returns
            // before using the rectangle.
            const int row = currentRow();
            // Column 1 holds the name, as relabelHeaders captions it.
            const QRect cell = grid->visualRect(grid->model()->index(row, 1));
            showComplexMenu(row, grid->viewport()->mapToGlobal(cell.bottomLeft()));
        });
        return true;
    } else if (watched == nameBox_ && event->type() == QEvent::KeyPress) {
        // Set on press, so the textChanged that the typed key causes sees typingName_ true and
        // keeps the tooltip.
        typingName_ = true;
    } else if (watched == nameBox_ && event->type() == QEvent::KeyRelease) {
        // This runs before the flag is reset, so its own setText also counts as typing.
        ui::guarded(window_, [this] { adaptTypedName(); });
        typingName_ = false;
    }
    // Other events, and name box keys, go on to their targets.
    return QObject::eventFilter(watched, event);
}

const ComplexList& ComplexListEditor::list() const {
    return model_->list();
}

int ComplexListEditor::currentRow() const {
    return ui::currentRow(w_.complexListView, list().rowCount());
}

void ComplexListEditor::selectRow(int row) {
    // Out-of-range rows such as -1 are ignored.
    if (row >= 0 && row < list().rowCount())
        ui::selectRow(w_.complexListView, row);
}

void ComplexListEditor::markDivisor() {
    const int row = currentRow();
    // With no rows the divisor is empty and neither action is checked.
    const QString divisor = row < 0 ? QString() : list().row(row).divisor;
    // Only "2" and "3" are marked; a row added with divisor "1" checks neither.
    w_.divideByTwoAction->setChecked(divisor == QLatin1String("2"));
    w_.divideByThreeAction->setChecked(divisor == QLatin1String("3"));
}

void ComplexListEditor::changed() {
    // After a removal the selection lands on a remaining row; with no rows it is left alone, since
    // currentRow would be -1.
    if (list().rowCount() > 0)
        ui::selectRow(w_.complexListView, currentRow());
    Q_EMIT listEdited();
    Q_EMIT edited();
}

void ComplexListEditor::replaceRows(std::vector<ComplexRow> rows) {
    model_->replace(std::move(rows));
    changed();
}

void ComplexListEditor::showListTotal(bool emptyWhenZero) {
    const qint64 total = list().totalDuration();
    // Add and setDivisor pass false and show a zero duration; edit and remove pass true and show
    // an empty label.
    w_.totalTimeLabel->setText(total == 0 && emptyWhenZero ? QString() : durationText(cat_, total));
}

void ComplexListEditor::showTotal(qint64 total) {
    w_.totalTimeLabel->setText(total == 0 ? QString() : durationText(cat_, total));
}

qint64 ComplexListEditor::shownRowsTotal() const {
    qint64 total = 0;
    // Rows with an empty time are skipped, and a row whose seconds cannot be read adds 0.
    for (int i = 0; i < list().rowCount(); ++i)
        if (!list().row(i).time.isEmpty())
            total += readableComplexSeconds(cat_, list().row(i)).value_or(0);
    return total;
}

void ComplexListEditor::addComplexToList() {
    const QString name = w_.complexNameEdit->text();
    const Composition& composition = composition_.composition();
    // Nothing is added and no signal is emitted at the limit, for an empty name or for an empty
    // composition.
    if (list().rowCount() >= ComplexList::kAddLimit || name.isEmpty() ||
        composition.rowCount() == 0)
        return;
    // Fields are name, program count, composition total, divisor "1", ids and pauses; three
    // programs give a count of "3".
    model_->append({name, QString::number(composition.rowCount()), composition_.totalText(),
                    QStringLiteral("1"), composition.ids().join(kSemicolon),
                    composition.pauses().join(kSemicolon)});
    changed();
    showListTotal(false);
}

void ComplexListEditor::editComplex(int row) {
    // With no rows there is nothing to take back.
    if (list().rowCount() == 0)
        return;
    const ComplexRow complex = list().row(row);
    const QStringList ids = complex.idList();
    const QStringList pauses = complex.pauseList();
    // A complex with more programs than the composition holds stays in the list untouched.
    if (ids.size() > Composition::kRows) {
        ui::showMessage(window_, tr("The complex \"%1\" has more than 201 programs and cannot be "
                                    "edited.")
                                     .arg(complex.name));
        return;
    }
    std::vector<Composition::Item> items;
    items.reserve(size_t(ids.size()));
    for (qsizetype j = 0; j < ids.size(); ++j) {
        // Each id needs a pause at the same place; this check runs before the name box,
        // composition or list change.
        if (j >= pauses.size())
            throwIndexError(j);
        items.push_back({programName(cat_, ids[j]), ids[j], toInteger(pauses[j])});
    }

    // The name box and composition are filled before the row leaves the list, so the complex then
    // lives only in the composition until it is added again.
    w_.complexNameEdit->setText(complex.name);
    composition_.edit(items);
    model_->remove(row);
    changed();
    showListTotal(true);
}

void ComplexListEditor::editSelectedComplex() {
    editComplex(currentRow());
}

void ComplexListEditor::removeSelectedComplex() {
    if (list().rowCount() == 0)
        return;
    // With rows present, currentRow is always a valid row.
    model_->remove(currentRow());
    changed();
    showListTotal(true);
}

void ComplexListEditor::setDivisor(const QString& divisor) {
    if (list().rowCount() == 0)
        return;
    const int s = currentRow();
    // The divisor is stored first; the row's time is then worked out again from the list and shown
    // as duration text.
    model_->setDivisor(s, divisor);
    model_->setTime(s, durationText(cat_, list().seconds(s)));
    changed();
    showListTotal(false);
}

void ComplexListEditor::divideTimeByTwo() {
    setDivisor(QStringLiteral("2"));
}

void ComplexListEditor::divideTimeByThree() {
    setDivisor(QStringLiteral("3"));
}

void ComplexListEditor::moveComplexUp() {
    const int s = currentRow();
    // This returns false for the first row or with no rows, leaving the selection unchanged.
    if (!model_->moveUp(s))
        return;
    // The selection follows the moved row; only edited is emitted, and the total is not shown
    // again because only the order changed.
    ui::selectRow(w_.complexListView, s - 1);
    Q_EMIT edited();
}

void ComplexListEditor::moveComplexDown() {
    const int s = currentRow();
    // This returns false for the last row or with no rows.
    if (!model_->moveDown(s))
        return;
    ui::selectRow(w_.complexListView, s + 1);
    Q_EMIT edited();
}

void ComplexListEditor::showComplexMenu(int row, const QPoint& at) {
    // This also covers the -1 from rowAt below the last row.
    if (row < 0 || row >= list().rowCount())
        return;
    // The row is selected first, so markDivisor reads this row.
    ui::selectRow(w_.complexListView, row);
    markDivisor();
    w_.complexMenu->popup(at);
}

void ComplexListEditor::adaptTypedName() {
    QLineEdit* edit = w_.complexNameEdit;
    const QString text = edit->text();
    const QString adapted = adaptComplexName(text);
    // When nothing was replaced, the text, the cursor and the tooltip stay as they are.
    if (adapted == text)
        return;
    // The cursor stays after what was typed before it, however that was spelled.
    const int cursor = int(adaptComplexName(QStringView(text).left(edit->cursorPosition())).size());
    edit->setText(adapted);
    // setText puts the cursor at the end, so it is set back here.
    edit->setCursorPosition(cursor);
    showNameAdapted(true);
}

QString ComplexListEditor::adaptedNameHint() {
    return tr("Adapted for the device: letters it cannot show were replaced.");
}

void ComplexListEditor::showNameAdapted(bool adapted) {
    QLineEdit* edit = w_.complexNameEdit;
    const QString hint = adapted ? adaptedNameHint() : QString();
    // An unchanged hint is not shown again, so each further replaced letter does not make the
    // tooltip pop up again.
    if (edit->toolTip() == hint)
        return;
    edit->setToolTip(hint);
    // The tooltip appears under the box's left edge, and only while the box is visible.
    if (adapted && edit->isVisible())
        QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())), hint, edit);
}

QString ComplexListEditor::complexName() const {
    return w_.complexNameEdit->text();
}

void ComplexListEditor::restore(const QString& complexName, std::vector<ComplexRow> rows) {
    // This runs with typingName_ false, so the tooltip is cleared, and edited is emitted.
    w_.complexNameEdit->setText(complexName);
    // Times follow the catalogue as it is now; a row whose time cannot be worked out keeps
    // what it showed.
    for (ComplexRow& row : rows)
        if (const std::optional<qint64> seconds = readableComplexSeconds(cat_, row))
            row.time = durationText(cat_, *seconds);
    // replaceRows emits listEdited and edited; the total then counts only rows that show a time.
    replaceRows(std::move(rows));
    showTotal(shownRowsTotal());
}

void ComplexListEditor::relabelHeaders() {
    const auto t = [this](const char* id) { return uiText(cat_, QLatin1String(id)); };
    // There are five captions in column order; "№" and "÷" are fixed, and the rest come from the
    // catalogue.
    model_->relabel({QStringLiteral("№"), t(texts::NameColumn), t(texts::CountColumn),
                     t(texts::DurationColumn), QStringLiteral("÷")});
    ui::widenToCaptions(w_.complexListView);
}

void ComplexListEditor::retime() {
    qint64 total = 0;
    // If complexSeconds throws, showTotal is skipped and the label keeps the old total, while rows
    // already retimed keep their new times.
    model_->retime([&](const ComplexRow& row) {
        const qint64 duration = complexSeconds(cat_, row);
        total += duration;
        return durationText(cat_, duration);
    });
    showTotal(total);
}

} // namespace zorvane
