#include "app/catalogue/catalogue_controller.h"

#include "app/catalogue/tform7.h"
#include "app/catalogue/user_program.h"
#include "app/tmwork.h"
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
    explicit TreeBuilder(GroupsIds& ids) : ids_(ids) {}

    void category(const QString& caption) {
        caption_ = caption;
        items_.push_back(std::make_unique<QTreeWidgetItem>(QStringList{caption}));
        children_ = 0;
    }
    void program(const ProgramIndex::Program& program) {
        // A child made under a category that is not in a view yet costs no view update.
        new QTreeWidgetItem(items_.back().get(), QStringList{program.caption});
        ids_.insert({int(items_.size()) - 1, children_++}, makeNodeRecord(caption_, program));
    }
    void into(QTreeWidget* tree) {
        QList<QTreeWidgetItem*> top;
        top.reserve(qsizetype(items_.size()));
        for (auto& item : items_)
            top << item.release();
        tree->addTopLevelItems(top);
    }

private:
    GroupsIds& ids_;
    std::vector<std::unique_ptr<QTreeWidgetItem>> items_;
    QString caption_;
    int children_ = 0;
};

// Position of a library in the library list, or -1.
int libraryPosition(const Catalogue& cat, const QString& id) {
    for (qsizetype i = 0; i < cat.programs.size(); ++i)
        if (cat.programs.at(i).first == id)
            return int(i);
    return -1;
}

void collapseRecursively(QTreeWidgetItem* item) {
    for (int i = 0; i < item->childCount(); ++i)
        collapseRecursively(item->child(i));
    item->setExpanded(false);
}

} // namespace

CatalogueController::CatalogueController(TMwork& main) : QObject(&main), main_(main) {
    const auto guard = [this](void (CatalogueController::*handler)()) {
        return [this, handler] { ui::guarded(&main_, [this, handler] { (this->*handler)(); }); };
    };
    connect(main_.ComboBox1, &QComboBox::currentIndexChanged, this,
            guard(&CatalogueController::ComboBox1Change));
    connect(main_.TreeView1, &QTreeWidget::itemClicked, this,
            guard(&CatalogueController::TreeView1Click));
    connect(main_.TreeView1, &QTreeWidget::itemDoubleClicked, this,
            guard(&CatalogueController::TreeView1DblClick));
    connect(main_.Image3, &ui::ImageButton::clicked, this,
            guard(&CatalogueController::Image3Click));
    connect(main_.Image11, &ui::ImageButton::clicked, this,
            guard(&CatalogueController::Image11Click));
    connect(main_.Image12, &ui::ImageButton::clicked, this,
            guard(&CatalogueController::Image12Click));
    connect(main_.Image13, &ui::ImageButton::clicked, this,
            guard(&CatalogueController::Image13Click));
    connect(main_.Image18, &ui::ImageButton::clicked, this,
            guard(&CatalogueController::Image18Click));
    // A line edit has no key-up signal of its own.
    main_.Edit1->installEventFilter(this);
}

void CatalogueController::setForm7(TForm7* form7) {
    form7_ = form7;
    if (!form7_)
        return;
    form7_->setTextLookup([this](const QString& id) { return main_.GetLibItem(id); });
    connect(form7_, &TForm7::frequencyAdded, this, &CatalogueController::addFrequencyRow);
}

bool CatalogueController::eventFilter(QObject* watched, QEvent* event) {
    // The type first: while the window is torn down its fields must not be read.
    if (event->type() == QEvent::KeyRelease && watched == main_.Edit1)
        ui::guarded(&main_, [this] { Edit1KeyUp(); });
    return QObject::eventFilter(watched, event);
}

const ProgramIndex& CatalogueController::index() {
    if (!index_)
        index_.emplace(main_.catalogue());
    return *index_;
}

void CatalogueController::catalogueReloaded() {
    index_.reset();
}

void CatalogueController::ComboBox1Change() {
    QComboBox* box = main_.ComboBox1;
    if (!box->isEnabled())
        return;
    const qsizetype libraries = main_.catalogue().programs.size();
    // The search entry chosen by hand keeps the search and its results.
    if (box->currentIndex() >= libraries)
        return;
    main_.Edit1->clear();
    if (box->count() > libraries) {
        const QSignalBlocker block(box);
        box->removeItem(box->count() - 1);
    }
    ReadPrograms(box->currentIndex());
}

void CatalogueController::ReadPrograms(int position) {
    main_.Memo4->clear();
    QTreeWidget* tree = main_.TreeView1;
    tree->setUpdatesEnabled(false);
    tree->clear();
    GroupsIds& ids = main_.groupsIds();
    ids = GroupsIds();

    const Catalogue& cat = main_.catalogue();
    const ProgramIndex::Library* library = position >= 0 && position < cat.programs.size()
                                               ? index().library(cat.programs.at(position).first)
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
        tree->collapseAll();
        if (tree->topLevelItemCount() > 0)
            tree->topLevelItem(0)->setExpanded(true);
    }
    tree->setUpdatesEnabled(true);
}

void CatalogueController::Edit1KeyUp() {
    const QString text = main_.Edit1->text();
    QComboBox* box = main_.ComboBox1;
    if (text.isEmpty()) {
        box->setCurrentIndex(0); // its change handler shows the first library
        return;
    }
    const qsizetype libraries = main_.catalogue().programs.size();
    if (box->count() != libraries + 1) {
        // The search entry follows the last library, however many there are.
        box->setEnabled(false);
        box->addItem(main_.GetLibItem(QStringLiteral("327")));
        box->setCurrentIndex(int(libraries));
        box->setEnabled(true);
    }
    if (text.size() < 3)
        return;

    main_.Memo4->clear();
    QTreeWidget* tree = main_.TreeView1;
    tree->setUpdatesEnabled(false);
    tree->clear();
    GroupsIds& ids = main_.groupsIds();
    ids = GroupsIds();
    TreeBuilder builder(ids);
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
    const QList<QTreeWidgetItem*> selected = main_.TreeView1->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

const NodeRecord* CatalogueController::selectedProgram() const {
    QTreeWidgetItem* item = selectedNode();
    if (!item || !item->parent())
        return nullptr;
    QTreeWidgetItem* category = item->parent();
    const NodeKey key{main_.TreeView1->indexOfTopLevelItem(category), category->indexOfChild(item)};
    const auto it = main_.groupsIds().constFind(key);
    return it == main_.groupsIds().cend() ? nullptr : &*it;
}

void CatalogueController::TreeView1Click() {
    main_.Memo4->clear();
    const NodeRecord* record = selectedProgram();
    if (!record)
        return;
    QString details = programDetails(main_.catalogue(), selectedNode()->text(0), *record);
    // The panel shows the four lines; a line break after the last would add an empty fifth.
    if (details.endsWith(QStringLiteral("\r\n")))
        details.chop(2);
    main_.Memo4->setPlainText(details);
}

void CatalogueController::TreeView1DblClick() {
    QTreeWidgetItem* item = selectedNode();
    if (!item)
        return;
    if (item->parent()) {
        Q_EMIT programChosen();
        return;
    }
    if (item->isExpanded())
        collapseRecursively(item);
    else
        main_.TreeView1->expandRecursively(main_.TreeView1->indexFromItem(item));
}

int CatalogueController::selectedFrequencyRow() const {
    const QModelIndexList rows = main_.StringGrid3->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void CatalogueController::swapFrequencies(int first, int second) {
    QTableWidget* grid = main_.StringGrid3;
    for (int column = 1; column <= 2; ++column) {
        QTableWidgetItem* a = grid->item(first, column);
        QTableWidgetItem* b = grid->item(second, column);
        const QString text = a->text();
        a->setText(b->text());
        b->setText(text);
    }
}

void CatalogueController::addFrequencyRow(const QString& value, const QString& duration) {
    QTableWidget* grid = main_.StringGrid3;
    const int row = grid->rowCount();
    grid->setRowCount(row + 1);
    grid->setItem(row, 0, new QTableWidgetItem(QString::number(row + 1)));
    grid->setItem(row, 1, new QTableWidgetItem(value));
    grid->setItem(row, 2, new QTableWidgetItem(duration));
}

void CatalogueController::Image11Click() {
    const int selected = selectedFrequencyRow();
    if (selected <= 0)
        return;
    swapFrequencies(selected - 1, selected);
    main_.StringGrid3->selectRow(selected - 1);
}

void CatalogueController::Image12Click() {
    const int selected = selectedFrequencyRow();
    if (selected < 0 || selected >= main_.StringGrid3->rowCount() - 1)
        return;
    swapFrequencies(selected, selected + 1);
    main_.StringGrid3->selectRow(selected + 1);
}

void CatalogueController::Image18Click() {
    QTableWidget* grid = main_.StringGrid3;
    const int rows = grid->rowCount();
    if (rows == 0)
        return;
    // The first row's frequency goes, whichever row is selected; positions stay 1, 2, ...
    for (int row = 0; row < rows - 1; ++row)
        for (int column = 1; column <= 2; ++column)
            grid->item(row, column)->setText(grid->item(row + 1, column)->text());
    grid->setRowCount(rows - 1);
}

void CatalogueController::Image13Click() {
    if (form7_)
        ui::runModal(form7_);
}

void CatalogueController::Image3Click() {
    QTableWidget* grid = main_.StringGrid3;
    if (grid->rowCount() == 0 || main_.Edit4->text().isEmpty())
        return;
    UserProgram program{main_.Edit4->text(), main_.Edit5->text(), main_.Memo1->toPlainText(), {}};
    program.rows.reserve(size_t(grid->rowCount()));
    for (int row = 0; row < grid->rowCount(); ++row)
        program.rows.push_back({grid->item(row, 1)->text(), grid->item(row, 2)->text()});
    saveUserProgram(main_.database(), main_.catalogue(), program);
    index_.reset();

    showUserLibrary();
    grid->setRowCount(0);
    main_.Memo1->clear();
    main_.Edit4->setText(main_.GetLibItem(QStringLiteral("8887")));
    main_.Edit5->setText(main_.GetLibItem(QStringLiteral("8888")));
}

void CatalogueController::showUserLibrary() {
    const int position = libraryPosition(main_.catalogue(), kUserLibrary);
    if (position < 0)
        return;
    QComboBox* box = main_.ComboBox1;
    if (box->currentIndex() == position)
        ReadPrograms(position);
    else
        box->setCurrentIndex(position); // its change handler leaves a search and shows it
}

} // namespace zorvane
