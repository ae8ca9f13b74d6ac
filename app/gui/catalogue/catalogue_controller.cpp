/*
 * Connects the catalogue widgets to handlers, each run through ui::guarded over the window. The
 * tree shows either one library, whose categories get their program nodes on first expansion, or
 * the results of a search. Both build items with TreeBuilder and record each program node in
 * treeNodes_ under its (category position, child position) key; selectedProgram uses that key to
 * map the selection back to a record. ProgramIndex and FrequencyIndex are built on first use and
 * dropped when the catalogue reloads or a user program is saved. The steps grid holds the user's
 * draft program, and every change to it emits edited.
 */
#include "app/gui/catalogue/catalogue_controller.h"

#include "app/core/catalogue/user_program.h"
#include "app/core/complex/session_timeline.h"
#include "app/core/texts/locale_numbers.h"
#include "app/core/texts/text_catalogue.h"
#include "app/gui/catalogue/add_step_dialog.h"
#include "app/gui/widgets/image_button.h"
#include "app/gui/widgets/messages.h"
#include "link/text_ids.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTreeWidget>

#include <algorithm>
#include <memory>

namespace zorvane {

namespace {

// Where a frequency cell of the user's program keeps its value as stored.
constexpr int kStoredValueRole = Qt::UserRole;

// A program node, recorded under its key.
QTreeWidgetItem* programNode(TreeNodes& ids, NodeKey key, const QString& categoryCaption,
                             const ProgramIndex::Program& program, const QString& found = {}) {
    // The second column is right-aligned only when it has text.
    auto* item = new QTreeWidgetItem(QStringList{program.caption, found});
    if (!found.isEmpty())
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    ids.insert(key, makeNodeRecord(categoryCaption, program));
    return item;
}

// Builds the tree's items away from the view, so that the view takes them in one insertion,
// and records every program node under its key as it goes.
class TreeBuilder {
public:
    // Node records go into the map the controller owns, not into a copy.
    explicit TreeBuilder(TreeNodes& ids) : ids_(ids) {}

    // A category whose programs are added when it is first opened shows that it has some.
    void category(const QString& caption, bool programsLater = false) {
        // The caption and the child counter apply to the program calls that follow, so child keys
        // restart at 0 for each category.
        caption_ = caption;
        items_.push_back(std::make_unique<QTreeWidgetItem>(QStringList{caption}));
        if (programsLater)
            items_.back()->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        children_ = 0;
    }
    // `found` is what the second column shows: the matching step of a search by frequency.
    void program(const ProgramIndex::Program& program, const QString& found = {}) {
        // A child added to a category that is not in a view yet costs no view update.
        items_.back()->addChild(
            programNode(ids_, {int(items_.size()) - 1, children_++}, caption_, program, found));
    }
    // Ownership passes to the tree. Each item is released into the list that addTopLevelItems
    // takes, which leaves items_ holding nulls, so the builder is finished after this.
    void into(QTreeWidget* tree) {
        QList<QTreeWidgetItem*> top;
        top.reserve(qsizetype(items_.size()));
        for (auto& item : items_)
            top << item.release();
        tree->addTopLevelItems(top);
    }

private:
    TreeNodes& ids_;
    std::vector<std::unique_ptr<QTreeWidgetItem>> items_;
    QString caption_;
    // The next child position within the current category, used as the second half of the node
    // key.
    int children_ = 0;
};

// Position of a library in the library list, or -1.
int libraryPosition(const Catalogue& cat, const QString& id) {
    // Linear search; the first library with that id wins.
    for (qsizetype i = 0; i < cat.libraries.size(); ++i)
        if (cat.libraries.at(i).first == id)
            return int(i);
    return -1;
}

// Depth-first: the children are collapsed before the item itself.
void collapseRecursively(QTreeWidgetItem* item) {
    for (int i = 0; i < item->childCount(); ++i)
        collapseRecursively(item->child(i));
    item->setExpanded(false);
}

} // namespace

// The widget pointers are copied. The catalogue, database and dialog are held by reference and
// must outlive the controller.
CatalogueController::CatalogueController(QWidget* window, const CatalogueWidgets& widgets,
                                         Catalogue& catalogue, Database& db,
                                         AddStepDialog& addStepDialog)
    : QObject(window), window_(window), w_(widgets), cat_(catalogue), db_(db),
      addStepDialog_(addStepDialog) {
    // Turns a handler that takes no arguments into a slot that runs it under ui::guarded. Signal
    // arguments are dropped, so the handlers read the widgets' state instead.
    const auto guard = [this](void (CatalogueController::*handler)()) {
        return [this, handler] { ui::guarded(window_, [this, handler] { (this->*handler)(); }); };
    };
    connect(w_.libraryBox, &QComboBox::currentIndexChanged, this,
            guard(&CatalogueController::chooseLibrary));
    connect(w_.catalogueTree, &QTreeWidget::itemClicked, this,
            guard(&CatalogueController::showProgramDetails));
    // Moving through the tree with the arrow keys shows each program's details as well.
    connect(w_.catalogueTree, &QTreeWidget::currentItemChanged, this,
            guard(&CatalogueController::showProgramDetails));
    connect(w_.catalogueTree, &QTreeWidget::itemDoubleClicked, this,
            guard(&CatalogueController::activateNode));
    // Expanding a library category is what creates its program nodes.
    connect(w_.catalogueTree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        ui::guarded(window_, [this, item] { addProgramsOnFirstOpening(item); });
    });
    connect(w_.saveProgramButton, &ui::ImageButton::clicked, this,
            guard(&CatalogueController::saveNewProgram));
    connect(w_.moveStepUpButton, &ui::ImageButton::clicked, this,
            guard(&CatalogueController::moveStepUp));
    connect(w_.moveStepDownButton, &ui::ImageButton::clicked, this,
            guard(&CatalogueController::moveStepDown));
    connect(w_.addStepButton, &ui::ImageButton::clicked, this,
            guard(&CatalogueController::openAddStepDialog));
    connect(w_.removeStepButton, &ui::ImageButton::clicked, this,
            guard(&CatalogueController::removeFirstStep));
    // Connected directly, so the new row is added as soon as the dialog emits.
    connect(&addStepDialog_, &AddStepDialog::frequencyAdded, this,
            &CatalogueController::addFrequencyRow);
    // What the user types into the program editor is work in progress too.
    connect(w_.programNameEdit, &QLineEdit::textChanged, this, &CatalogueController::edited);
    connect(w_.shortNameEdit, &QLineEdit::textChanged, this, &CatalogueController::edited);
    connect(w_.descriptionEdit, &QPlainTextEdit::textChanged, this, &CatalogueController::edited);
    // A line edit has no key-up signal of its own.
    w_.searchEdit->installEventFilter(this);
    // Return or Enter on a node does what a double click does.
    w_.catalogueTree->installEventFilter(this);

    // The second column shows the matching step of a search by frequency, and only then.
    QTreeWidget* tree = w_.catalogueTree;
    tree->setColumnCount(2);
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    tree->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    // Fits a five-digit frequency with three decimals and its unit, plus a 12 pixel margin.
    tree->header()->resizeSection(
        1, tree->fontMetrics().horizontalAdvance(QStringLiteral("00000.000 Hz")) + 12);
    tree->setColumnHidden(1, true);
}

bool CatalogueController::eventFilter(QObject* watched, QEvent* event) {
    // The type first: while the window is torn down its fields must not be read.
    if (event->type() == QEvent::KeyRelease && watched == w_.searchEdit) {
        ui::guarded(window_, [this] { filterCatalogue(); });
    } else if (event->type() == QEvent::KeyPress && watched == w_.catalogueTree) {
        // Only key presses on the tree reach here.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The node the keyboard is on, also where focus came by Tab and left it unselected.
            QTreeWidget* tree = w_.catalogueTree;
            if (QTreeWidgetItem* current = tree->currentItem())
                tree->setCurrentItem(current, 0, QItemSelectionModel::ClearAndSelect);
            ui::guarded(window_, [this] { activateNode(); });
            // Returning true consumes the key, so the tree's own handling of Return does not also
            // run.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// Built from the catalogue on first use and cached until forgetIndexes.
const ProgramIndex& CatalogueController::index() {
    if (!index_)
        index_.emplace(cat_);
    return *index_;
}

// Building this index also builds the program index it is made from.
const FrequencyIndex& CatalogueController::frequencyIndex() {
    if (!frequencyIndex_)
        frequencyIndex_.emplace(index(), cat_);
    return *frequencyIndex_;
}

// The frequency index goes first, since it was built from the program index.
void CatalogueController::forgetIndexes() {
    frequencyIndex_.reset();
    index_.reset();
}

void CatalogueController::catalogueReloaded() {
    forgetIndexes();
}

// The selected program is recorded even during a search. The library and its open categories are
// recorded only when a library is shown.
CatalogueController::TreeView CatalogueController::treeView() const {
    TreeView view;
    const NodeRecord* selected = selectedProgram();
    if (selected)
        view.selectedProgram = selected->programId;
    if (libraryShown_ < 0 || libraryShown_ >= cat_.libraries.size())
        return view;
    view.libraryId = cat_.libraries.at(libraryShown_).first;
    const OrderedMap<ProgramList>* categories = cat_.programs.find(view.libraryId);
    const QTreeWidget* tree = w_.catalogueTree;
    // Matches tree rows to catalogue categories by position, relying on the tree listing them in
    // catalogue order.
    for (int i = 0; categories && i < tree->topLevelItemCount() && i < categories->size(); ++i)
        if (tree->topLevelItem(i)->isExpanded())
            view.openCategories << categories->at(i).first;
    return view;
}

void CatalogueController::showAgain(const TreeView& view) {
    QComboBox* box = w_.libraryBox;
    // A library id that no longer exists gives -1, so the first library is shown instead.
    const int position = std::max(libraryPosition(cat_, view.libraryId), 0);
    {
        // Blocked so that chooseLibrary does not run; it would clear the search box. showLibrary
        // is called directly below.
        const QSignalBlocker block(box);
        box->setCurrentIndex(position);
    }
    showLibrary(position);
    QTreeWidget* tree = w_.catalogueTree;
    // Categories are reopened only if the library shown is still the one recorded. Each expansion
    // fills its programs through the itemExpanded connection.
    if (!view.libraryId.isEmpty() && libraryShown_ >= 0 &&
        cat_.libraries.at(libraryShown_).first == view.libraryId) {
        const OrderedMap<ProgramList>* categories = cat_.programs.find(view.libraryId);
        for (int i = 0; categories && i < tree->topLevelItemCount() && i < categories->size(); ++i)
            tree->topLevelItem(i)->setExpanded(
                view.openCategories.contains(categories->at(i).first));
    }
    // A typed search is run again; it replaces the library tree just built.
    if (!w_.searchEdit->text().isEmpty())
        filterCatalogue();
    if (view.selectedProgram.isEmpty())
        return;
    // Only expanded categories are searched, because closed ones may have no program nodes yet.
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* category = tree->topLevelItem(i);
        for (int j = 0; category->isExpanded() && j < category->childCount(); ++j) {
            const auto node = treeNodes_.constFind({i, j});
            if (node != treeNodes_.cend() && node->programId == view.selectedProgram) {
                tree->setCurrentItem(category->child(j));
                showProgramDetails();
                return;
            }
        }
    }
}

void CatalogueController::chooseLibrary() {
    QComboBox* box = w_.libraryBox;
    // filterCatalogue disables the box while it adds the search entry, so that change is ignored
    // here.
    if (!box->isEnabled())
        return;
    const qsizetype libraries = cat_.libraries.size();
    // The search entry chosen by hand keeps the search and its results.
    if (box->currentIndex() >= libraries)
        return;
    w_.searchEdit->clear();
    // The search entry is removed under a signal block, so removing it does not call this handler
    // again.
    if (box->count() > libraries) {
        const QSignalBlocker block(box);
        box->removeItem(box->count() - 1);
    }
    showLibrary(box->currentIndex());
}

void CatalogueController::showLibrary(int position) {
    w_.detailsView->clear();
    QTreeWidget* tree = w_.catalogueTree;
    // Updates stay off while the tree is rebuilt, so the view is repainted once at the end.
    tree->setUpdatesEnabled(false);
    tree->clear();
    tree->setColumnHidden(1, true);
    treeNodes_ = TreeNodes();
    // Reset first: a position out of range or an unknown library leaves an empty tree and no
    // library shown.
    libraryShown_ = -1;

    const ProgramIndex::Library* library = position >= 0 && position < cat_.libraries.size()
                                               ? index().library(cat_.libraries.at(position).first)
                                               : nullptr;
    if (library) {
        // A category's programs become nodes when it is first opened: a large library would
        // otherwise make thousands of nodes that nobody looks at.
        libraryShown_ = position;
        // One flag per category, all cleared; addProgramsOnFirstOpening sets a flag when that
        // category first fills.
        opened_.assign(library->categories.size(), false);
        TreeBuilder builder(treeNodes_);
        for (const ProgramIndex::Category& category : library->categories)
            builder.category(category.caption, !category.programs.empty());
        builder.into(tree);
        tree->collapseAll();
        if (tree->topLevelItemCount() > 0)
            tree->topLevelItem(0)->setExpanded(true);
    }
    tree->setUpdatesEnabled(true);
}

void CatalogueController::filterCatalogue() {
    const QString text = w_.searchEdit->text();
    QComboBox* box = w_.libraryBox;
    if (text.isEmpty()) {
        box->setCurrentIndex(0); // its change handler shows the first library
        return;
    }
    const qsizetype libraries = cat_.libraries.size();
    // The search entry is added only once. The box is disabled while it is added, so chooseLibrary
    // ignores the resulting index change.
    if (box->count() != libraries + 1) {
        // The search entry follows the last library, however many there are.
        box->setEnabled(false);
        box->addItem(uiText(cat_, texts::SearchLabel));
        box->setCurrentIndex(int(libraries));
        box->setEnabled(true);
    }
    // A search starts at the third character, for names and numbers alike: one or two digits
    // would match a large share of all steps. A number also finds the programs that have a
    // step near that frequency.
    if (text.size() < 3)
        return;
    // Gives a value in hertz only when the text reads as a frequency; otherwise the search is by
    // name alone.
    const std::optional<double> hertz = frequencyQuery(text);

    w_.detailsView->clear();
    QTreeWidget* tree = w_.catalogueTree;
    tree->setUpdatesEnabled(false);
    tree->clear();
    treeNodes_ = TreeNodes();
    libraryShown_ = -1;
    TreeBuilder builder(treeNodes_);
    if (hertz) {
        const QString unit = sessionText(SessionText::Hertz);
        const std::vector<ProgramIndex::StepMatch> byStep = frequencyIndex().find(*hertz);
        for (const ProgramIndex::Match& match : index().search(text, byStep)) {
            builder.category(match.category->caption);
            for (size_t i = 0; i < match.programs.size(); ++i) {
                const ProgramIndex::Program* program = match.programs[i];
                const qint32 step = match.steps[i];
                // steps[i] pairs with programs[i]. A negative value means the program matched by
                // name, so the second column stays empty; otherwise the step's stored value from
                // cat_.steps is shown in the locale's format with the hertz unit.
                builder.program(*program,
                                step < 0
                                    ? QString()
                                    : localeDecimalText(cat_.steps.find(program->id)->value(step)) +
                                          QLatin1Char(' ') + unit);
            }
        }
        // The second column appears only when at least one step matched the frequency.
        tree->setColumnHidden(1, byStep.empty());
    } else {
        for (const ProgramIndex::Match& match : index().search(text)) {
            builder.category(match.category->caption);
            for (const ProgramIndex::Program* program : match.programs)
                builder.program(*program);
        }
        tree->setColumnHidden(1, true);
    }
    builder.into(tree);
    // Only categories have children, so this expands exactly the category nodes.
    tree->expandAll();
    tree->setUpdatesEnabled(true);
}

void CatalogueController::addProgramsOnFirstOpening(QTreeWidgetItem* item) {
    QTreeWidget* tree = w_.catalogueTree;
    const int position = tree->indexOfTopLevelItem(item);
    // Search results set libraryShown_ to -1, so expanding one of their categories adds nothing.
    // The flag makes a second expansion a no-op.
    if (libraryShown_ < 0 || position < 0 || size_t(position) >= opened_.size() ||
        opened_[size_t(position)])
        return;
    // Set before the library lookup, so a category that fails the lookup is not tried again.
    opened_[size_t(position)] = true;
    const ProgramIndex::Library* library = index().library(cat_.libraries.at(libraryShown_).first);
    if (!library || size_t(position) >= library->categories.size())
        return;
    const ProgramIndex::Category& category = library->categories[size_t(position)];
    QList<QTreeWidgetItem*> programs;
    programs.reserve(qsizetype(category.programs.size()));
    treeNodes_.reserve(treeNodes_.size() + qsizetype(category.programs.size()));
    for (const ProgramIndex::Program& program : category.programs)
        programs << programNode(treeNodes_, {position, int(programs.size())}, category.caption,
                                program);
    item->addChildren(programs);
    // Once the children exist, the indicator follows them instead of being forced on.
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

QTreeWidgetItem* CatalogueController::selectedNode() const {
    const QList<QTreeWidgetItem*> selected = w_.catalogueTree->selectedItems();
    // With several items selected, the first one counts.
    return selected.isEmpty() ? nullptr : selected.first();
}

QString CatalogueController::selectedCaption() const {
    return selectedProgram() ? selectedNode()->text(0) : QString();
}

const NodeRecord* CatalogueController::selectedProgram() const {
    QTreeWidgetItem* item = selectedNode();
    // Top-level items are categories, so only a child node can be a program.
    if (!item || !item->parent())
        return nullptr;
    QTreeWidgetItem* category = item->parent();
    const NodeKey key{w_.catalogueTree->indexOfTopLevelItem(category),
                      category->indexOfChild(item)};
    const auto it = treeNodes_.constFind(key);
    return it == treeNodes_.cend() ? nullptr : &*it;
}

void CatalogueController::showProgramDetails() {
    w_.detailsView->clear();
    const NodeRecord* record = selectedProgram();
    if (!record)
        return;
    QString details = programDetails(cat_, selectedNode()->text(0), *record);
    // The panel shows the four lines; a line break after the last would add an empty fifth.
    if (details.endsWith(QStringLiteral("\r\n")))
        details.chop(2);
    w_.detailsView->setPlainText(details);
}

// A program node emits programChosen. A category node toggles: an open one collapses with
// everything below it, a closed one is filled and then expanded recursively.
void CatalogueController::activateNode() {
    QTreeWidgetItem* item = selectedNode();
    if (!item)
        return;
    if (item->parent()) {
        Q_EMIT programChosen();
        return;
    }
    if (item->isExpanded()) {
        collapseRecursively(item);
    } else {
        addProgramsOnFirstOpening(item); // the view's recursive expanding says nothing of it
        w_.catalogueTree->expandRecursively(w_.catalogueTree->indexFromItem(item));
    }
}

int CatalogueController::selectedFrequencyRow() const {
    const QModelIndexList rows = w_.stepsGrid->selectionModel()->selectedRows();
    // The first selected row, or -1 when no row is selected.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void CatalogueController::swapFrequencies(int first, int second) {
    QTableWidget* grid = w_.stepsGrid;
    // Only the frequency and duration columns move; column 0 keeps the positions 1, 2, and so on.
    // takeItem and setItem move the items without copying them.
    for (int column = 1; column <= 2; ++column) {
        QTableWidgetItem* a = grid->takeItem(first, column);
        grid->setItem(first, column, grid->takeItem(second, column));
        grid->setItem(second, column, a);
    }
}

void CatalogueController::addFrequencyRow(const QString& value, const QString& duration) {
    QTableWidget* grid = w_.stepsGrid;
    const int row = grid->rowCount();
    grid->setRowCount(row + 1);
    // Positions are 1-based: the first row added to an empty grid shows "1".
    grid->setItem(row, 0, new QTableWidgetItem(QString::number(row + 1)));
    // The user reads the frequency in the locale's convention; the value is kept as stored.
    auto* frequency = new QTableWidgetItem(localeDecimalText(value));
    // programDraft reads this stored value, not the displayed locale text.
    frequency->setData(kStoredValueRole, value);
    grid->setItem(row, 1, frequency);
    grid->setItem(row, 2, new QTableWidgetItem(duration));
    Q_EMIT edited();
}

void CatalogueController::moveStepUp() {
    const int selected = selectedFrequencyRow();
    // Does nothing when no row is selected or the top row is selected.
    if (selected <= 0)
        return;
    swapFrequencies(selected - 1, selected);
    w_.stepsGrid->selectRow(selected - 1);
    Q_EMIT edited();
}

void CatalogueController::moveStepDown() {
    const int selected = selectedFrequencyRow();
    // Does nothing on the last row: with 3 rows, a selection of row 2 stays where it is.
    if (selected < 0 || selected >= w_.stepsGrid->rowCount() - 1)
        return;
    swapFrequencies(selected, selected + 1);
    w_.stepsGrid->selectRow(selected + 1);
    Q_EMIT edited();
}

void CatalogueController::removeFirstStep() {
    QTableWidget* grid = w_.stepsGrid;
    const int rows = grid->rowCount();
    if (rows == 0)
        return;
    // The first row's frequency goes, whichever row is selected; positions stay 1, 2, ...
    for (int row = 0; row < rows - 1; ++row)
        for (int column = 1; column <= 2; ++column)
            grid->setItem(row, column, grid->takeItem(row + 1, column));
    grid->setRowCount(rows - 1);
    Q_EMIT edited();
}

void CatalogueController::openAddStepDialog() {
    ui::runModal(&addStepDialog_);
}

void CatalogueController::saveNewProgram() {
    QTableWidget* grid = w_.stepsGrid;
    // Saving needs a name and at least one step; otherwise nothing happens.
    if (grid->rowCount() == 0 || w_.programNameEdit->text().isEmpty())
        return;
    saveUserProgram(db_, cat_, programDraft());
    // The indexes are dropped so the next tree or search includes the new program.
    forgetIndexes();

    // The user library is shown, then the editor is reset to an empty grid and the default name
    // texts.
    showUserLibrary();
    grid->setRowCount(0);
    w_.descriptionEdit->clear();
    w_.programNameEdit->setText(uiText(cat_, texts::NewProgramName));
    w_.shortNameEdit->setText(uiText(cat_, texts::NewShortName));
    Q_EMIT edited();
}

UserProgram CatalogueController::programDraft() const {
    UserProgram program{w_.programNameEdit->text(),
                        w_.shortNameEdit->text(),
                        w_.descriptionEdit->toPlainText(),
                        {}};
    const QTableWidget* grid = w_.stepsGrid;
    program.rows.reserve(size_t(grid->rowCount()));
    for (int row = 0; row < grid->rowCount(); ++row)
        program.rows.push_back(
            {grid->item(row, 1)->data(kStoredValueRole).toString(), grid->item(row, 2)->text()});
    return program;
}

void CatalogueController::restoreProgramDraft(const UserProgram& program) {
    w_.programNameEdit->setText(program.name);
    w_.shortNameEdit->setText(program.shortName);
    w_.descriptionEdit->setPlainText(program.description);
    // The grid is emptied, then refilled row by row through addFrequencyRow, which emits edited
    // for each step.
    w_.stepsGrid->setRowCount(0);
    for (const FrequencyRow& step : program.rows)
        addFrequencyRow(step.value, step.duration);
}

void CatalogueController::showUserLibrary() {
    const int position = libraryPosition(cat_, kUserLibrary);
    // Does nothing if the catalogue has no user library.
    if (position < 0)
        return;
    QComboBox* box = w_.libraryBox;
    // If the box is already on the user library, setting the same index would emit no change, so
    // the library is shown directly.
    if (box->currentIndex() == position)
        showLibrary(position);
    else
        box->setCurrentIndex(position); // its change handler leaves a search and shows it
}

} // namespace zorvane
