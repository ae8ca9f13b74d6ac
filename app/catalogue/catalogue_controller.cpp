/*
 * Drives the catalogue area of the main window, with every control's signal routed through
 * ui::guarded in the constructor. A library choice or a search of at least three characters clears
 * the tree and rebuilds it with TreeBuilder from a ProgramIndex, which is built lazily and dropped
 * on reload or after a save. While the tree is built, every program node's record is stored in the
 * window's tree nodes under its (category position, child position) key, and selectedProgram later
 * reads it back by those same positions. During a search the library box gains one extra entry
 * after the last library. The steps grid is the user program editor, and saving it writes a user
 * program and then shows the user library.
 */
#include "app/catalogue/catalogue_controller.h"

#include "app/catalogue/add_step_dialog.h"
#include "app/catalogue/user_program.h"
#include "app/main_window.h"
#include "app/ui/image_button.h"
#include "app/ui/messages.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTreeWidget>

#include <memory>

namespace zorvane {

namespace {

// Builds the tree's items away from the view, so that the view takes them in one insertion,
// and records every program node under its key as it goes.
class TreeBuilder {
public:
    // The map is held by reference and filled in place, so it must outlive the builder.
    explicit TreeBuilder(TreeNodes& ids) : ids_(ids) {}

    // Starts a new top-level item and restarts the child count, so the programs under it are keyed
    // from 0.
    void category(const QString& caption) {
        caption_ = caption;
        items_.push_back(std::make_unique<QTreeWidgetItem>(QStringList{caption}));
        children_ = 0;
    }
    void program(const ProgramIndex::Program& program) {
        // A child made under a category that is not in a view yet costs no view update.
        new QTreeWidgetItem(items_.back().get(), QStringList{program.caption});
        // The category's position is its index in items_, which it will keep because into() adds
        // all items in order to a tree that both callers have just cleared. For example, the
        // second program of the third category gets the key (2, 1).
        ids_.insert({int(items_.size()) - 1, children_++}, makeNodeRecord(caption_, program));
    }
    // The tree takes ownership of every item. items_ is left holding null pointers, so the builder
    // is finished after this call.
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
    int children_ = 0;
};

// Position of a library in the library list, or -1.
int libraryPosition(const Catalogue& cat, const QString& id) {
    for (qsizetype i = 0; i < cat.libraries.size(); ++i)
        if (cat.libraries.at(i).first == id)
            return int(i);
    return -1;
}

void collapseRecursively(QTreeWidgetItem* item) {
    for (int i = 0; i < item->childCount(); ++i)
        collapseRecursively(item->child(i));
    item->setExpanded(false);
}

} // namespace

// Each handler is wrapped in ui::guarded with the main window as its argument, so every slot below
// runs through that wrapper.
CatalogueController::CatalogueController(MainWindow& main) : QObject(&main), main_(main) {
    const auto guard = [this](void (CatalogueController::*handler)()) {
        return [this, handler] { ui::guarded(&main_, [this, handler] { (this->*handler)(); }); };
    };
    connect(main_.libraryBox, &QComboBox::currentIndexChanged, this,
            guard(&CatalogueController::chooseLibrary));
    connect(main_.catalogueTree, &QTreeWidget::itemClicked, this,
            guard(&CatalogueController::showProgramDetails));
    connect(main_.catalogueTree, &QTreeWidget::itemDoubleClicked, this,
            guard(&CatalogueController::activateNode));
    connect(main_.saveProgramButton, &ui::ImageButton::clicked, this,
            guard(&CatalogueController::saveNewProgram));
    connect(main_.moveStepUpButton, &ui::ImageButton::clicked, this,
            guard(&CatalogueController::moveStepUp));
    connect(main_.moveStepDownButton, &ui::ImageButton::clicked, this,
            guard(&CatalogueController::moveStepDown));
    connect(main_.addStepButton, &ui::ImageButton::clicked, this,
            guard(&CatalogueController::openAddStepDialog));
    connect(main_.removeStepButton, &ui::ImageButton::clicked, this,
            guard(&CatalogueController::removeFirstStep));
    // A line edit has no key-up signal of its own.
    main_.searchEdit->installEventFilter(this);
}

// A null dialog is only stored, and nothing is connected. The lookup calls main_.uiText each time
// a message is needed, so the dialog follows the current language.
void CatalogueController::setForm7(AddStepDialog* addStep) {
    addStepDialog_ = addStep;
    if (!addStepDialog_)
        return;
    addStepDialog_->setTextLookup([this](const QString& id) { return main_.uiText(id); });
    connect(addStepDialog_, &AddStepDialog::frequencyAdded, this, &CatalogueController::addFrequencyRow);
}

bool CatalogueController::eventFilter(QObject* watched, QEvent* event) {
    // The type first: while the window is torn down its fields must not be read.
    if (event->type() == QEvent::KeyRelease && watched == main_.searchEdit)
        ui::guarded(&main_, [this] { filterCatalogue(); });
    return QObject::eventFilter(watched, event);
}

const ProgramIndex& CatalogueController::index() {
    // The index is built from the catalogue only on first use after a reset. catalogueReloaded and
    // saveNewProgram reset it so that the next tree or search sees fresh data.
    if (!index_)
        index_.emplace(main_.catalogue());
    return *index_;
}

void CatalogueController::catalogueReloaded() {
    index_.reset();
}

void CatalogueController::chooseLibrary() {
    QComboBox* box = main_.libraryBox;
    // filterCatalogue disables the box while it adds and selects the search entry, so the change
    // signals fired then are ignored here.
    if (!box->isEnabled())
        return;
    const qsizetype libraries = main_.catalogue().libraries.size();
    // The search entry chosen by hand keeps the search and its results.
    if (box->currentIndex() >= libraries)
        return;
    // Clearing the field sends no key release, so the search filter is not run again.
    main_.searchEdit->clear();
    if (box->count() > libraries) {
        // Without the blocker, removing the entry would emit another index change and re-enter
        // this handler. For example, with 3 libraries and 4 entries, the entry at position 3 is
        // removed.
        const QSignalBlocker block(box);
        box->removeItem(box->count() - 1);
    }
    showLibrary(box->currentIndex());
}

void CatalogueController::showLibrary(int position) {
    main_.detailsView->clear();
    QTreeWidget* tree = main_.catalogueTree;
    tree->setUpdatesEnabled(false);
    tree->clear();
    TreeNodes& ids = main_.treeNodes();
    // The old records are dropped before building, because keys from the previous tree would point
    // at the wrong nodes.
    ids = TreeNodes();

    const Catalogue& cat = main_.catalogue();
    // A position outside the list, or a library the index does not know, leaves the tree empty.
    const ProgramIndex::Library* library = position >= 0 && position < cat.libraries.size()
                                               ? index().library(cat.libraries.at(position).first)
                                               : nullptr;
    if (library) {
        qsizetype programs = 0;
        for (const ProgramIndex::Category& category : library->categories)
            programs += qsizetype(category.programs.size());
        ids.reserve(programs);
        TreeBuilder builder(ids);
        for (const ProgramIndex::Category& category : library->categories) {
            builder.category(category.caption);
            for (const ProgramIndex::Program& program : category.programs)
                builder.program(program);
        }
        builder.into(tree);
        // Only the first category stays open.
        tree->collapseAll();
        if (tree->topLevelItemCount() > 0)
            tree->topLevelItem(0)->setExpanded(true);
    }
    tree->setUpdatesEnabled(true);
}

void CatalogueController::filterCatalogue() {
    const QString text = main_.searchEdit->text();
    QComboBox* box = main_.libraryBox;
    if (text.isEmpty()) {
        // When the first library is already current, no change signal follows.
        box->setCurrentIndex(0); // its change handler shows the first library
        return;
    }
    const qsizetype libraries = main_.catalogue().libraries.size();
    // The search entry is added only once, because the box then holds one entry more than there
    // are libraries.
    if (box->count() != libraries + 1) {
        // The search entry follows the last library, however many there are.
        box->setEnabled(false);
        box->addItem(main_.uiText(QStringLiteral("327")));
        box->setCurrentIndex(int(libraries));
        box->setEnabled(true);
    }
    // With one or two characters the box already shows the search entry, but the previous tree
    // stays. For example, "ab" leaves the tree as it was and "abc" replaces it with the results.
    if (text.size() < 3)
        return;

    main_.detailsView->clear();
    QTreeWidget* tree = main_.catalogueTree;
    tree->setUpdatesEnabled(false);
    tree->clear();
    TreeNodes& ids = main_.treeNodes();
    ids = TreeNodes();
    TreeBuilder builder(ids);
    // Each match gives one category node holding only its matching programs.
    for (const ProgramIndex::Match& match : index().search(text)) {
        builder.category(match.category->caption);
        for (const ProgramIndex::Program* program : match.programs)
            builder.program(*program);
    }
    builder.into(tree);
    // Only categories have children, so this expands exactly the category nodes.
    tree->expandAll();
    tree->setUpdatesEnabled(true);
}

QTreeWidgetItem* CatalogueController::selectedNode() const {
    const QList<QTreeWidgetItem*> selected = main_.catalogueTree->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

const NodeRecord* CatalogueController::selectedProgram() const {
    QTreeWidgetItem* item = selectedNode();
    // Only program nodes have a parent, so a selected category yields null.
    if (!item || !item->parent())
        return nullptr;
    QTreeWidgetItem* category = item->parent();
    // The key is rebuilt from the item's current positions, which match what TreeBuilder recorded
    // as long as the tree has not changed since it was built.
    const NodeKey key{main_.catalogueTree->indexOfTopLevelItem(category), category->indexOfChild(item)};
    const auto it = main_.treeNodes().constFind(key);
    // The pointer goes into the window's tree node map and is invalid once that map is replaced.
    return it == main_.treeNodes().cend() ? nullptr : &*it;
}

void CatalogueController::showProgramDetails() {
    main_.detailsView->clear();
    const NodeRecord* record = selectedProgram();
    if (!record)
        return;
    QString details = programDetails(main_.catalogue(), selectedNode()->text(0), *record);
    // The panel shows the four lines; a line break after the last would add an empty fifth.
    if (details.endsWith(QStringLiteral("\r\n")))
        details.chop(2);
    main_.detailsView->setPlainText(details);
}

void CatalogueController::activateNode() {
    QTreeWidgetItem* item = selectedNode();
    if (!item)
        return;
    // A program node is handed on through the signal. A category node toggles instead, closing
    // every level below it or opening all of them.
    if (item->parent()) {
        Q_EMIT programChosen();
        return;
    }
    if (item->isExpanded())
        collapseRecursively(item);
    else
        main_.catalogueTree->expandRecursively(main_.catalogueTree->indexFromItem(item));
}

int CatalogueController::selectedFrequencyRow() const {
    const QModelIndexList rows = main_.stepsGrid->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void CatalogueController::swapFrequencies(int first, int second) {
    QTableWidget* grid = main_.stepsGrid;
    // Only columns 1 and 2, the value and the duration, move. Column 0 keeps the position numbers
    // in order.
    for (int column = 1; column <= 2; ++column) {
        QTableWidgetItem* a = grid->item(first, column);
        QTableWidgetItem* b = grid->item(second, column);
        const QString text = a->text();
        a->setText(b->text());
        b->setText(text);
    }
}

void CatalogueController::addFrequencyRow(const QString& value, const QString& duration) {
    QTableWidget* grid = main_.stepsGrid;
    const int row = grid->rowCount();
    grid->setRowCount(row + 1);
    // The new row is numbered one past the previous count. For example, the fourth row gets "4".
    grid->setItem(row, 0, new QTableWidgetItem(QString::number(row + 1)));
    grid->setItem(row, 1, new QTableWidgetItem(value));
    grid->setItem(row, 2, new QTableWidgetItem(duration));
}

void CatalogueController::moveStepUp() {
    const int selected = selectedFrequencyRow();
    // The top row, or no selection, gives nothing to move. The selection follows the moved
    // frequency.
    if (selected <= 0)
        return;
    swapFrequencies(selected - 1, selected);
    main_.stepsGrid->selectRow(selected - 1);
}

void CatalogueController::moveStepDown() {
    const int selected = selectedFrequencyRow();
    // The bottom row, or no selection, gives nothing to move.
    if (selected < 0 || selected >= main_.stepsGrid->rowCount() - 1)
        return;
    swapFrequencies(selected, selected + 1);
    main_.stepsGrid->selectRow(selected + 1);
}

void CatalogueController::removeFirstStep() {
    QTableWidget* grid = main_.stepsGrid;
    const int rows = grid->rowCount();
    if (rows == 0)
        return;
    // The first row's frequency goes, whichever row is selected; positions stay 1, 2, ...
    for (int row = 0; row < rows - 1; ++row)
        for (int column = 1; column <= 2; ++column)
            grid->item(row, column)->setText(grid->item(row + 1, column)->text());
    grid->setRowCount(rows - 1);
}

void CatalogueController::openAddStepDialog() {
    if (addStepDialog_)
        ui::runModal(addStepDialog_);
}

void CatalogueController::saveNewProgram() {
    QTableWidget* grid = main_.stepsGrid;
    // A program needs at least one frequency and a name. Without them the click does nothing.
    if (grid->rowCount() == 0 || main_.programNameEdit->text().isEmpty())
        return;
    UserProgram program{main_.programNameEdit->text(), main_.shortNameEdit->text(), main_.descriptionEdit->toPlainText(), {}};
    program.rows.reserve(size_t(grid->rowCount()));
    for (int row = 0; row < grid->rowCount(); ++row)
        program.rows.push_back({grid->item(row, 1)->text(), grid->item(row, 2)->text()});
    saveUserProgram(main_.database(), main_.catalogue(), program);
    // The index is dropped so that the user library shown next includes the new program.
    index_.reset();

    showUserLibrary();
    grid->setRowCount(0);
    main_.descriptionEdit->clear();
    // The name fields are reset to the texts 8887 and 8888 in the current language.
    main_.programNameEdit->setText(main_.uiText(QStringLiteral("8887")));
    main_.shortNameEdit->setText(main_.uiText(QStringLiteral("8888")));
}

void CatalogueController::showUserLibrary() {
    const int position = libraryPosition(main_.catalogue(), kUserLibrary);
    if (position < 0)
        return;
    QComboBox* box = main_.libraryBox;
    // Setting the index the box already has emits no change, so the tree is rebuilt directly.
    if (box->currentIndex() == position)
        showLibrary(position);
    else
        box->setCurrentIndex(position); // its change handler leaves a search and shows it
}

} // namespace zorvane
