/*
 * CompositionEditor ties a CompositionModel to the composition grid. The model reads and writes
 * cells through compositionValue and setCompositionValue, and the pause column travels as an index
 * into Composition::kPauseItems. The add, move and remove buttons and the catalogue's
 * programChosen signal each change the model, then go through changed(), which emits edited() and
 * keeps a row selected. The total label is set from the total each model call returns. items() and
 * restore() hand the composition out as ids and pauses and take it back, with names looked up
 * again.
 */
#include "app/gui/complex/composition_editor.h"

#include "app/core/texts/text_catalogue.h"
#include "app/gui/catalogue/catalogue_controller.h"
#include "app/gui/complex/complex_models.h"
#include "app/gui/widgets/grid_setup.h"
#include "app/gui/widgets/image_button.h"
#include "app/gui/widgets/messages.h"
#include "link/text_ids.h"

#include <QLabel>
#include <QScopeGuard>
#include <QTableView>

#include <algorithm>

namespace zorvane {

namespace {

// Column indices in the model: the time column gets the width fit, and the pause column gets the
// delegate and the index translation.
constexpr int kTimeColumn = 2;
constexpr int kPauseColumn = 3;

} // namespace

CompositionEditor::CompositionEditor(QWidget* window, const CompositionWidgets& widgets,
                                     const Catalogue& catalogue,
                                     const CatalogueController& catalogueController)
    : QObject(window), window_(window), w_(widgets), cat_(catalogue),
      catalogueController_(catalogueController) {
    // The model gets two callbacks. The set handler runs inside ui::guarded with the window, just
    // as the button handlers run through connectGuarded.
    model_ = std::make_unique<CompositionModel>(
        cat_, [this](int col, int row, QVariant& value) { compositionValue(col, row, value); },
        [this](int col, int row, const QVariant& value) {
            ui::guarded(window_, [&] { setCompositionValue(col, row, value); });
        });
    QTableView* grid = w_.compositionView;
    grid->setModel(model_.get());
    grid->setItemDelegateForColumn(kPauseColumn, new PauseDelegate(grid));
    // CurrentChanged opens a cell's editor as soon as the cell becomes current; removeProgram
    // turns it off for the length of a removal.
    grid->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                          QAbstractItemView::DoubleClicked);
    // Starting widths for the columns in order, from the number column onward.
    ui::setupView(grid, {20, 100, 80, 52}, Composition::kGridColumns);
    new ui::TimeColumnFit(grid, kTimeColumn, 100);
    connectControls();
}

// The window's views were created first, so they are gone before the model here.
CompositionEditor::~CompositionEditor() = default;

void CompositionEditor::connectControls() {
    // Connects a signal to a member handler through connectGuarded, with window_ as the window.
    const auto on = [this](auto* sender, auto signal, void (CompositionEditor::*handler)()) {
        ui::connectGuarded(window_, sender, signal, this, handler);
    };
    using ui::ImageButton;
    on(w_.addProgramButton, &ImageButton::clicked, &CompositionEditor::addSelectedProgram);
    on(w_.moveProgramUpButton, &ImageButton::clicked, &CompositionEditor::moveProgramUp);
    on(w_.moveProgramDownButton, &ImageButton::clicked, &CompositionEditor::moveProgramDown);
    on(w_.removeProgramButton, &ImageButton::clicked, &CompositionEditor::removeProgram);
    // A double click on a program in the tree adds it as the add button does.
    on(&catalogueController_, &CatalogueController::programChosen,
       &CompositionEditor::addSelectedProgram);
}

const Composition& CompositionEditor::composition() const {
    return model_->composition();
}

QString CompositionEditor::totalText() const {
    return w_.compositionTimeLabel->text();
}

int CompositionEditor::currentRow() const {
    return ui::currentRow(w_.compositionView, composition().rowCount());
}

void CompositionEditor::selectRow(int row) {
    if (row >= 0 && row < composition().rowCount())
        ui::selectRow(w_.compositionView, row);
}

// edited() is emitted before the early return, so listeners hear of the change even when the last
// row has gone. With no selectAt, the current index is reset whenever it is not the row
// currentRow() picks. For example, after the last of three rows is removed the index is no longer
// valid, so row 1 is selected.
void CompositionEditor::changed(int selectAt) {
    Q_EMIT edited();
    if (composition().rowCount() == 0)
        return;
    if (selectAt >= 0) {
        ui::selectRow(w_.compositionView, selectAt);
        return;
    }
    const int row = currentRow();
    if (w_.compositionView->currentIndex().row() != row ||
        !w_.compositionView->currentIndex().isValid())
        ui::selectRow(w_.compositionView, row);
}

// A zero total leaves the label empty rather than showing a zero duration.
void CompositionEditor::showTotal(qint64 total) {
    w_.compositionTimeLabel->setText(total == 0 ? QString() : durationText(cat_, total));
}

// For the pause column the value is the position of the row's pause in kPauseItems. A pause that
// is not in the list leaves `value` untouched.
void CompositionEditor::compositionValue(int col, int row, QVariant& value) const {
    if (col != kPauseColumn) {
        value = composition().cell(col, row);
        return;
    }
    const auto& items = Composition::kPauseItems;
    const auto item = std::find(items.begin(), items.end(), composition().pause(row));
    if (item != items.end())
        value = int(item - items.begin());
}

// A pause value arrives as an index into kPauseItems, and choosePause returns the new total. This
// path emits edited() directly instead of calling changed(), so the selection stays where the
// editor is.
void CompositionEditor::setCompositionValue(int col, int row, const QVariant& value) {
    if (col != kPauseColumn) {
        model_->setCell(col, row, value);
        return;
    }
    const qint64 total = model_->choosePause(row, value.toInt());
    w_.compositionTimeLabel->setText(durationText(cat_, total));
    Q_EMIT edited();
}

void CompositionEditor::addSelectedProgram() {
    const NodeRecord* record = catalogueController_.selectedProgram();
    if (!record)
        return;
    qint64 total = 0;
    // append fails when the composition is full. In that case `total` is not used and nothing is
    // emitted.
    if (!model_->append(catalogueController_.selectedCaption(), record->programId, &total)) {
        ui::showMessage(window_,
                        tr("The composition holds at most 201 programs; this one was not added."));
        return;
    }
    changed();
    w_.compositionTimeLabel->setText(durationText(cat_, total));
}

void CompositionEditor::moveProgramUp() {
    const int s = currentRow();
    // The selection follows the moved row: moving up from row 3 selects row 2. Nothing happens
    // when the model refuses the move.
    if (model_->moveUp(s))
        changed(s - 1);
}

void CompositionEditor::moveProgramDown() {
    const int s = currentRow();
    if (model_->moveDown(s))
        changed(s + 1);
}

void CompositionEditor::removeProgram() {
    if (composition().rowCount() == 0)
        return;
    // The selection passes to a neighbour as the row goes: its pause list does not drop down.
    QTableView* grid = w_.compositionView;
    const QAbstractItemView::EditTriggers triggers = grid->editTriggers();
    // Without CurrentChanged, the neighbour that becomes current as the row goes does not open its
    // pause editor. The guard restores the triggers afterwards, even if the removal throws.
    grid->setEditTriggers(triggers & ~QAbstractItemView::CurrentChanged);
    const auto keepTriggers = qScopeGuard([grid, triggers] { grid->setEditTriggers(triggers); });
    qint64 total = 0;
    {
        // The inner scope runs changed() as soon as the removal ends, even on an exception. This
        // happens before the triggers are restored and before the total is shown.
        const auto show = qScopeGuard([this] { changed(); });
        total = model_->remove(currentRow());
    }
    showTotal(total);
}

void CompositionEditor::edit(const std::vector<Composition::Item>& items) {
    // Set before load, so that load can spread the first pause it chooses over every row.
    model_->setPauseForAllRows(true);
    // Cleared first, so that a load that throws leaves no stale total. The guard still calls
    // changed() in that case.
    w_.compositionTimeLabel->clear();
    qint64 total = 0;
    {
        const auto show = qScopeGuard([this] { changed(); });
        total = model_->load(items);
    }
    w_.compositionTimeLabel->setText(durationText(cat_, total));
}

std::vector<Composition::Item> CompositionEditor::items() const {
    std::vector<Composition::Item> items;
    for (int row = 0; row < composition().rowCount(); ++row)
        items.push_back({QString(), composition().id(row), composition().pause(row)});
    return items;
}

void CompositionEditor::restore(std::vector<Composition::Item> items) {
    // Names are taken from the catalogue by id, so a restored step shows the names of the current
    // language.
    for (Composition::Item& item : items)
        item.name = programName(cat_, item.id);
    qint64 total = 0;
    {
        const auto show = qScopeGuard([this] { changed(); });
        total = model_->load(items);
    }
    showTotal(total);
}

void CompositionEditor::relabelHeaders() {
    const auto t = [this](const char* id) { return uiText(cat_, QLatin1String(id)); };
    // Five captions: the number sign, three translated captions, and an empty last one.
    model_->relabel({QStringLiteral("№"), t(texts::ProgramColumn), t(texts::TimeColumn),
                     t(texts::PauseColumn), QString()});
    ui::widenToCaptions(w_.compositionView);
}

void CompositionEditor::relabel() {
    showTotal(model_->relabelRows());
}

} // namespace zorvane
