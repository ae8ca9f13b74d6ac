/*
 * Runs the main window's complex area. A composition of catalogue programs is built in one grid
 * and turned into rows of a complex list in another, and that list is saved to and opened from CSV
 * files. The constructor puts models over the composition_ and list_ members, sets up both grids
 * and connects every button and menu action through ui::guarded. Each change to the composition
 * ends in compositionChanged() and each change to the list in listChanged(). These resync the grid
 * models, keep a row selected and emit edited(). Several steps hold a qScopeGuard, so a grid
 * rereads its data even when a core call throws part way.
 */
#include "app/gui/complex/complex_editor.h"

#include "app/core/complex/complex_file.h"
#include "app/core/texts/bounded_message.h"
#include "app/core/texts/text_catalogue.h"
#include "app/gui/catalogue/catalogue_controller.h"
#include "app/gui/complex/complex_models.h"
#include "app/gui/widgets/file_dialogs.h"
#include "app/gui/widgets/image_button.h"
#include "app/gui/widgets/messages.h"
#include "link/text_ids.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSaveFile>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>

#include <algorithm>

namespace zorvane {

namespace {

// Joins a composition's program ids, and its pauses, into single list-row fields.
const QLatin1Char kSemicolon(';');
// The stretching column: it gives up its surplus to time columns and is skipped when captions
// widen columns.
constexpr int kNameColumn = 1;
const QString kListFilter = QStringLiteral("complexes (*.csv)");

// Gives -1 for an empty grid and 0 when there is no current index. A current row past the end is
// clamped, so with a current row of 5 and a count of 3 the result is 2.
int currentRow(const QTableView* view, int count) {
    if (count == 0)
        return -1;
    const QModelIndex current = view->currentIndex();
    return current.isValid() ? std::min(current.row(), count - 1) : 0;
}

// Selects a whole row through a cell that opens no editor.
void selectRow(QTableView* view, int row) {
    view->setCurrentIndex(view->model()->index(row, 1));
}

// The columns start at their designed widths and the user may resize them; the name column
// takes whatever width the others leave, so a wider grid shows more of the names.
void setupView(QTableView* view, std::initializer_list<int> widths, int columns) {
    // A slightly smaller type lets the times fit their columns.
    QFont font = view->font();
    // pointSizeF() is -1 for a font sized in pixels; such a font keeps its size.
    if (font.pointSizeF() > 0) {
        font.setPointSizeF(font.pointSizeF() * 0.9);
        view->setFont(font);
    }
    view->verticalHeader()->setVisible(false);
    // Rows cannot be resized by the user and stay 21 pixels high.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setMinimumSectionSize(21);
    view->verticalHeader()->setDefaultSectionSize(21);
    QHeaderView* header = view->horizontalHeader();
    header->setHighlightSections(false);
    header->setSectionsMovable(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Widths are given from column 0 on; every column after the last given width, up to `columns`,
    // is hidden.
    int c = 0;
    for (const int width : widths)
        view->setColumnWidth(c++, width);
    for (; c < columns; ++c)
        view->setColumnHidden(c, true);
}

// Shows the times of a grid whole where the name column can spare the width: once the name
// column is wider than designed (a larger window), a time column that cuts its times short
// takes what it needs of that surplus. It only ever widens the time column.
class TimeColumnFit : public QObject {
public:
    // Parented to the view, so it is deleted with it. It refits on the view's resizes and on the
    // model's row insertions, removals and data changes.
    TimeColumnFit(QTableView* view, int timeColumn, int nameDesigned)
        : QObject(view), view_(view), timeColumn_(timeColumn), nameDesigned_(nameDesigned) {
        view->installEventFilter(this);
        QAbstractItemModel* model = view->model();
        for (const auto signal :
             {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            connect(model, signal, this, &TimeColumnFit::schedule);
        connect(model, &QAbstractItemModel::dataChanged, this, &TimeColumnFit::schedule);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == view_ && event->type() == QEvent::Resize)
            schedule();
        return QObject::eventFilter(watched, event);
    }

private:
    // After the stretching name column has taken its new width.
    void schedule() {
        // Several triggers before the event loop runs give a single queued fit().
        if (!scheduled_) {
            scheduled_ = true;
            QMetaObject::invokeMethod(this, &TimeColumnFit::fit, Qt::QueuedConnection);
        }
    }
    void fit() {
        scheduled_ = false;
        QHeaderView* header = view_->horizontalHeader();
        // QTableView makes sizeHintForColumn protected, while QAbstractItemView's is public. The
        // cast allows the call, and it still dispatches to the table's override.
        const int needed = static_cast<QAbstractItemView*>(view_)->sizeHintForColumn(timeColumn_);
        // For example, with a needed width of 90 and a time column of 80, missing is 10. With the
        // name column at 130 against 100 designed, spare is 30, so the time column grows by 10 to
        // 90. With a spare of 4 it grows only by 4.
        const int missing = needed - header->sectionSize(timeColumn_);
        const int spare = header->sectionSize(kNameColumn) - nameDesigned_;
        if (missing > 0 && spare > 0)
            header->resizeSection(timeColumn_,
                                  header->sectionSize(timeColumn_) + std::min(missing, spare));
    }

    QTableView* view_;
    int timeColumn_;
    int nameDesigned_;
    bool scheduled_ = false;
};

// The width a column's caption needs. (QHeaderView's own hint reserves room for a bold caption,
// which these grids never show.)
int captionWidth(const QHeaderView* header, int section) {
    // The option is built from the header's style and plain font metrics, so the width fits the
    // caption as drawn.
    QStyleOptionHeader option;
    option.initFrom(header);
    option.section = section;
    option.text = header->model()->headerData(section, Qt::Horizontal).toString();
    option.fontMetrics = header->fontMetrics();
    return header->style()
        ->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header)
        .width();
}

QString fileError(const char* what, const QString& path, const QFileDevice& file) {
    // Gives the action, the quoted path and the device's error string, for example: Cannot open
    // file "list.csv". followed by the Qt error text.
    return QStringLiteral("%1 \"%2\". %3").arg(QLatin1String(what), path, file.errorString());
}

} // namespace

// The clock defaults to the current time and can be swapped through setClock. The views are set up
// before connectControls, which needs the widgets in w_.
ComplexEditor::ComplexEditor(QWidget* window, const ComplexEditorWidgets& widgets,
                             const Catalogue& catalogue,
                             const CatalogueController& catalogueController)
    : QObject(window), window_(window), w_(widgets), cat_(catalogue),
      catalogueController_(catalogueController), composition_(cat_), list_(cat_),
      clock_([] { return QDateTime::currentDateTime(); }) {
    setUpCompositionView();
    setUpComplexListView();
    connectControls();
}

// The window's views were created first, so they are gone before the models here.
ComplexEditor::~ComplexEditor() = default;

void ComplexEditor::setUpCompositionView() {
    // Reads come straight from compositionValue. Writes run inside ui::guarded with the window, so
    // a throwing edit is handled there.
    compositionModel_ = std::make_unique<CompositionModel>(
        composition_,
        [this](int col, int row, QVariant& value) { compositionValue(col, row, value); },
        [this](int col, int row, const QVariant& value) {
            ui::guarded(window_, [&] { setCompositionValue(col, row, value); });
        });
    QTableView* grid = w_.compositionView;
    grid->setModel(compositionModel_.get());
    pauseDelegate_ = new PauseDelegate(grid);
    // Column 3 is the pause column; it is edited through the delegate as an index into
    // Composition::kPauseItems.
    grid->setItemDelegateForColumn(3, pauseDelegate_);
    // CurrentChanged opens an editor as soon as the user moves into a cell.
    grid->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                          QAbstractItemView::DoubleClicked);
    setupView(grid, {20, 100, 80, 52}, Composition::kGridColumns);
    // Column 2 holds the composition's times; 100 is the designed width of its name column given
    // just above.
    new TimeColumnFit(grid, 2, 100);
}

void ComplexEditor::setUpComplexListView() {
    listModel_ = std::make_unique<ComplexListModel>(list_);
    QTableView* grid = w_.complexListView;
    grid->setModel(listModel_.get());
    // The list is changed only through the buttons and menu actions. Its right click is handled in
    // eventFilter, so Qt's own context menu is turned off.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setContextMenuPolicy(Qt::PreventContextMenu);
    // The divisor, kept in the list's fifth column, shows in a narrow column of its own.
    grid->setItemDelegateForColumn(ComplexListModel::kDivisorColumn, new DivisorDelegate(grid));
    setupView(grid, {20, 110, 36, 81, 30}, ComplexList::kColumns);
    new TimeColumnFit(grid, 3, 110);
    grid->viewport()->installEventFilter(this);
    w_.complexNameEdit->installEventFilter(this);
    // Kept so eventFilter can compare pointers without asking the widgets anything.
    listViewport_ = grid->viewport();
    nameBox_ = w_.complexNameEdit;
}

void ComplexEditor::connectControls() {
    // Wraps each handler call in ui::guarded, so a throw from any button or action is handled over
    // the window.
    const auto on = [this](auto* sender, auto signal, void (ComplexEditor::*handler)()) {
        connect(sender, signal, this,
                [this, handler] { ui::guarded(window_, [this, handler] { (this->*handler)(); }); });
    };
    using ui::ImageButton;
    on(w_.addProgramButton, &ImageButton::clicked, &ComplexEditor::addSelectedProgram);
    on(w_.moveProgramUpButton, &ImageButton::clicked, &ComplexEditor::moveProgramUp);
    on(w_.moveProgramDownButton, &ImageButton::clicked, &ComplexEditor::moveProgramDown);
    on(w_.removeProgramButton, &ImageButton::clicked, &ComplexEditor::removeProgram);
    on(w_.addComplexButton, &ImageButton::clicked, &ComplexEditor::addComplexToList);
    on(w_.editComplexButton, &ImageButton::clicked, &ComplexEditor::editSelectedComplex);
    on(w_.removeComplexButton, &ImageButton::clicked, &ComplexEditor::removeSelectedComplex);
    on(w_.openListButton, &ImageButton::clicked, &ComplexEditor::openList);
    on(w_.saveListButton, &ImageButton::clicked, &ComplexEditor::saveList);
    on(w_.editComplexAction, &QAction::triggered, &ComplexEditor::editSelectedComplex);
    on(w_.removeComplexAction, &QAction::triggered, &ComplexEditor::removeSelectedComplex);
    on(w_.divideByTwoAction, &QAction::triggered, &ComplexEditor::divideTimeByTwo);
    on(w_.divideByThreeAction, &QAction::triggered, &ComplexEditor::divideTimeByThree);
    on(w_.moveComplexUpAction, &QAction::triggered, &ComplexEditor::moveComplexUp);
    on(w_.moveComplexDownAction, &QAction::triggered, &ComplexEditor::moveComplexDown);
    // A double click on a program in the tree adds it as the add button does.
    on(&catalogueController_, &CatalogueController::programChosen,
       &ComplexEditor::addSelectedProgram);
    // The name box is part of the work in progress, so any change to its text counts as an edit.
    connect(w_.complexNameEdit, &QLineEdit::textChanged, this, &ComplexEditor::edited);
}

bool ComplexEditor::eventFilter(QObject* watched, QEvent* event) {
    // Compared with pointers kept here: this also runs while the window is being taken down.
    if (watched == listViewport_ && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            ui::guarded(window_, [&] { showComplexMenu(mouse); });
            // Consuming the press keeps the view from handling it; showComplexMenu selects the row
            // itself.
            return true;
        }
    } else if (watched == nameBox_ && event->type() == QEvent::KeyRelease) {
        // The name is filtered after every key, and the key release still goes on to the box.
        ui::guarded(window_, [this] { cleanComplexName(); });
    }
    return QObject::eventFilter(watched, event);
}

int ComplexEditor::compositionRow() const {
    return currentRow(w_.compositionView, composition_.rowCount());
}

int ComplexEditor::listRow() const {
    return currentRow(w_.complexListView, list_.rowCount());
}

// The grid shows the composition again; the selection stays on a row while there are any.
void ComplexEditor::compositionChanged(int selectRowAt) {
    // The model resyncs before the row count is read, so the selection below uses the new rows.
    compositionModel_->sync();
    Q_EMIT edited();
    if (composition_.rowCount() == 0)
        return;
    // With no row given, the current row is clamped. For example, after the last of 3 rows is
    // removed, current row 2 with a count of 2 gives row 1.
    const int row = selectRowAt >= 0 ? selectRowAt : compositionRow();
    if (w_.compositionView->currentIndex().row() != row ||
        !w_.compositionView->currentIndex().isValid())
        selectRow(w_.compositionView, row);
}

void ComplexEditor::listChanged() {
    // listRow() clamps the selection to the new row count; an empty list selects nothing.
    listModel_->sync();
    if (list_.rowCount() > 0)
        selectRow(w_.complexListView, listRow());
    Q_EMIT listEdited();
    Q_EMIT edited();
}

void ComplexEditor::compositionValue(int col, int row, QVariant& value) const {
    if (col != 3) {
        value = composition_.cell(col, row);
        return;
    }
    // Column 3 shows the index of the row's pause in kPauseItems. A pause missing from that table
    // leaves `value` as the caller passed it.
    const auto& items = Composition::kPauseItems;
    const auto item = std::find(items.begin(), items.end(), composition_.pause(row));
    if (item != items.end())
        value = int(item - items.begin());
}

void ComplexEditor::setCompositionValue(int col, int row, const QVariant& value) {
    if (col != 3) {
        composition_.cell(col, row) = value;
        return;
    }
    qint64 total = 0;
    {
        // The grid rereads even when choosePause throws; in that case the time label and edited()
        // are skipped.
        const auto reread = qScopeGuard([this] { compositionModel_->sync(); });
        total = composition_.choosePause(row, value.toInt());
    }
    w_.compositionTimeLabel->setText(durationText(cat_, total));
    Q_EMIT edited();
}

void ComplexEditor::addSelectedProgram() {
    const NodeRecord* record = catalogueController_.selectedProgram();
    // A null record, when no program is selected in the tree, adds nothing.
    if (!record)
        return;
    qint64 total = 0;
    // A false return means the composition is full and nothing was appended; the user is told and
    // the grid is left as it was.
    if (!composition_.append(catalogueController_.selectedCaption(), record->programId, &total)) {
        ui::showMessage(window_,
                        catalogueText(cat_, texts::CompositionFull,
                                      QStringLiteral("The composition holds at most 201 "
                                                     "programs; this one was not added.")));
        return;
    }
    compositionChanged();
    w_.compositionTimeLabel->setText(durationText(cat_, total));
}

void ComplexEditor::moveProgramUp() {
    // moveUp fails at the top row or with no selection. On success the selection follows the moved
    // row to s - 1.
    const int s = compositionRow();
    if (!composition_.moveUp(s))
        return;
    compositionChanged(s - 1);
}

void ComplexEditor::moveProgramDown() {
    const int s = compositionRow();
    if (!composition_.moveDown(s))
        return;
    compositionChanged(s + 1);
}

void ComplexEditor::removeProgram() {
    // Returns early because compositionRow() would give -1 for an empty grid.
    if (composition_.rowCount() == 0)
        return;
    qint64 total = 0;
    {
        // The resync and edited() run even if remove throws. The label is updated only on success,
        // and a total of 0 blanks it.
        const auto reread = qScopeGuard([this] { compositionChanged(); });
        total = composition_.remove(compositionRow());
    }
    w_.compositionTimeLabel->setText(total == 0 ? QString() : durationText(cat_, total));
}

void ComplexEditor::showListTotal(bool emptyWhenZero) {
    const qint64 total = list_.totalDuration();
    // With emptyWhenZero false, a zero total still shows as a duration.
    w_.totalTimeLabel->setText(total == 0 && emptyWhenZero ? QString() : durationText(cat_, total));
}

void ComplexEditor::addComplexToList() {
    const QString name = w_.complexNameEdit->text();
    // Nothing is added at kAddLimit rows, with an empty name or with an empty composition.
    if (list_.rowCount() >= ComplexList::kAddLimit || name.isEmpty() ||
        composition_.rowCount() == 0)
        return;
    // Row fields: the name, the program count, the composition's time label as it reads, divisor
    // "1", then the ids and the pauses joined by semicolons. For example, ids a and b with pauses
    // 0 and 5 give "a;b" and "0;5".
    list_.append({name, QString::number(composition_.rowCount()), w_.compositionTimeLabel->text(),
                  QStringLiteral("1"), composition_.ids().join(kSemicolon),
                  composition_.pauses().join(kSemicolon)});
    listChanged();
    showListTotal(false);
}

// Moves a list row back into the composition. It loads the row's programs with names looked up in
// the catalogue, puts its name in the name box and removes the row from the list.
void ComplexEditor::editComplex(int row) {
    if (list_.rowCount() == 0)
        return;
    const ComplexRow complex = list_.row(row);
    const QStringList ids = complex.idList();
    const QStringList pauses = complex.pauseList();
    // The check comes before anything changes, so a row that is too long leaves the composition,
    // name box and list untouched.
    if (ids.size() > Composition::kRows) {
        ui::showMessage(window_,
                        catalogueText(cat_, texts::ComplexTooLongToEdit,
                                      QStringLiteral("The complex \"%1\" has more than 201 "
                                                     "programs and cannot be edited."))
                            .arg(complex.name));
        return;
    }
    std::vector<Composition::Item> items;
    items.reserve(size_t(ids.size()));
    for (qsizetype j = 0; j < ids.size(); ++j) {
        // Each id needs a pause at the same position; a row with fewer pauses than ids throws at
        // the first id without one.
        if (j >= pauses.size())
            throwIndexError(j);
        items.push_back({programName(cat_, ids[j]), ids[j], toInteger(pauses[j])});
    }

    composition_.pauseForAllRows = true;
    w_.complexNameEdit->setText(complex.name);
    // If load throws, the label stays cleared and the row stays in the list, because it is removed
    // only after a successful load.
    w_.compositionTimeLabel->clear();
    qint64 total = 0;
    {
        const auto reread = qScopeGuard([this] { compositionChanged(); });
        total = composition_.load(items);
    }
    list_.removeAt(row);
    listChanged();
    w_.compositionTimeLabel->setText(durationText(cat_, total));
    showListTotal(true);
}

void ComplexEditor::editSelectedComplex() {
    editComplex(listRow());
}

void ComplexEditor::removeSelectedComplex() {
    if (list_.rowCount() == 0)
        return;
    list_.removeAt(listRow());
    listChanged();
    showListTotal(true);
}

// Stores the divisor on the selected row and works out its time again from list_.seconds. Empty
// lists are ignored.
void ComplexEditor::setDivisor(const QString& divisor) {
    if (list_.rowCount() == 0)
        return;
    const int s = listRow();
    list_.row(s).divisor = divisor;
    list_.row(s).time = durationText(cat_, list_.seconds(s));
    listChanged();
    showListTotal(false);
}

void ComplexEditor::divideTimeByTwo() {
    setDivisor(QStringLiteral("2"));
}

void ComplexEditor::divideTimeByThree() {
    setDivisor(QStringLiteral("3"));
}

void ComplexEditor::moveComplexUp() {
    const int s = listRow();
    // Covers both an empty list (-1) and the top row.
    if (s <= 0)
        return;
    list_.swap(s - 1, s);
    // Only edited() is emitted for a move; listEdited() is not.
    listModel_->sync();
    selectRow(w_.complexListView, s - 1);
    Q_EMIT edited();
}

void ComplexEditor::moveComplexDown() {
    const int s = listRow();
    // An empty list gives -1, and the last row has nowhere to go.
    if (s < 0 || s >= list_.rowCount() - 1)
        return;
    list_.swap(s, s + 1);
    listModel_->sync();
    selectRow(w_.complexListView, s + 1);
    Q_EMIT edited();
}

void ComplexEditor::showComplexMenu(QMouseEvent* event) {
    if (event->button() != Qt::RightButton || list_.rowCount() == 0)
        return;
    // rowAt gives -1 for a click below the last row, and no menu opens.
    const int row = w_.complexListView->rowAt(event->position().toPoint().y());
    if (row < 0)
        return;
    // The clicked row becomes the selection, so the menu's actions work on it through listRow().
    // The checkmarks show that row's divisor.
    selectRow(w_.complexListView, row);
    const QString& divisor = list_.row(row).divisor;
    w_.divideByTwoAction->setChecked(divisor == QLatin1String("2"));
    w_.divideByThreeAction->setChecked(divisor == QLatin1String("3"));
    w_.complexMenu->popup(event->globalPosition().toPoint());
}

// Filters the name box through filterComplexName. For example, with the cursor at 4 and one
// character of the first 4 removed, the cursor lands at 3.
void ComplexEditor::cleanComplexName() {
    QLineEdit* edit = w_.complexNameEdit;
    const QString text = edit->text();
    const QString filtered = filterComplexName(text);
    if (filtered == text)
        return;
    // The cursor keeps its place among the characters that stay.
    const int cursor =
        int(filterComplexName(QStringView(text).left(edit->cursorPosition())).size());
    edit->setText(filtered);
    edit->setCursorPosition(cursor);
}

void ComplexEditor::saveList() {
    if (list_.rowCount() == 0)
        return;
    // Every row is checked before any dialog opens; the first row with a reason is reported and
    // nothing is saved.
    for (int i = 0; i < list_.rowCount(); ++i) {
        const QString reason = unsavableReason(cat_, list_.row(i));
        if (!reason.isEmpty()) {
            ui::showMessage(window_, reason);
            return;
        }
    }
    ui::FileDialogRequest request;
    request.kind = ui::FileDialogRequest::Save;
    // The suggested name is dated by clock_, so a clock set through setClock changes it.
    request.suggestedName = suggestedFileName(cat_, clock_());
    request.filter = kListFilter;
    request.defaultSuffix = QStringLiteral("csv");
    request.folder = ui::startFolder(listFile_);
    const QString path = ui::askFileName(window_, request);
    if (path.isEmpty())
        return;
    // The path is recorded and edited() emitted before writing, so a failed write still leaves
    // this path as the list's file.
    listFile_ = path;
    Q_EMIT edited();
    // Built whole first and then swapped in for the old file, so that a failure at any point
    // leaves the old file exactly as it was.
    const QByteArray content = complexFileContent(list_);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ComplexError(fileError("Cannot create file", path, file).toStdString());
    // A short write or a failed commit throws. The uncommitted QSaveFile is then discarded, so the
    // target file is not replaced.
    if (file.write(content) != content.size() || !file.commit())
        throw ComplexError(fileError("Cannot write file", path, file).toStdString());
}

void ComplexEditor::openList() {
    ui::FileDialogRequest request;
    request.filter = kListFilter + QStringLiteral(";;") + ui::allFilesFilter();
    request.folder = ui::startFolder(listFile_);
    const QString path = ui::askFileName(window_, request);
    if (path.isEmpty())
        return;
    // The list is emptied and shown empty before the file is opened, so a file that cannot be
    // opened leaves an empty list.
    listFile_ = path;
    list_.clear();
    listChanged();
    w_.totalTimeLabel->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ComplexError(fileError("Cannot open file", path, file).toStdString());
    const QStringList rows = complexFileRows(file.readAll());
    // -1 marks a read that did not finish; readComplexRows sets the real total only when it
    // returns.
    qint64 total = -1;
    {
        // When the reading stops part way, the rows read so far stay, and the total is theirs:
        // the row it stopped in shows no time and counts nothing.
        const auto show = qScopeGuard([this, &total] {
            // Runs whether or not readComplexRows throws. For example, if it stops in row 4 of 6,
            // rows 1 to 3 are shown and their times make the total.
            listChanged();
            if (total < 0)
                total = shownRowsTotal();
            w_.totalTimeLabel->setText(total == 0 ? QString() : durationText(cat_, total));
        });
        total = readComplexRows(cat_, rows, list_);
    }
    // Reached only when every row was read, so problems are reported only for a whole list.
    reportRowProblems();
}

// Composition items are kept without names; restore looks each name up again in the catalogue.
WorkInProgress ComplexEditor::workInProgress() const {
    WorkInProgress work;
    work.listFile = listFile_;
    work.complexName = w_.complexNameEdit->text();
    for (int row = 0; row < composition_.rowCount(); ++row)
        work.composition.push_back({QString(), composition_.id(row), composition_.pause(row)});
    for (int row = 0; row < list_.rowCount(); ++row)
        work.list.push_back(list_.row(row));
    return work;
}

void ComplexEditor::restore(const WorkInProgress& work) {
    listFile_ = work.listFile;
    std::vector<Composition::Item> items = work.composition;
    for (Composition::Item& item : items)
        item.name = programName(cat_, item.id);
    qint64 compositionTotal = 0;
    {
        // The composition grid resyncs even if load throws; the name box and the list are then
        // left unrestored.
        const auto reread = qScopeGuard([this] { compositionChanged(); });
        compositionTotal = composition_.load(items);
    }
    w_.compositionTimeLabel->setText(compositionTotal == 0 ? QString()
                                                           : durationText(cat_, compositionTotal));
    w_.complexNameEdit->setText(work.complexName);
    list_.clear();
    for (const ComplexRow& row : work.list) {
        list_.append(row);
        // Times follow the catalogue as it is now; a row whose time cannot be worked out keeps
        // what it showed.
        try {
            list_.row(list_.rowCount() - 1).time =
                durationText(cat_, list_.seconds(list_.rowCount() - 1));
        } catch (const std::exception&) {
        }
    }
    // The rows are appended without resyncs, so the grid is resynced once here.
    listChanged();
    // A row whose time failed above keeps its old text, but its seconds throw again here, so it
    // adds nothing to the total.
    const qint64 total = shownRowsTotal();
    w_.totalTimeLabel->setText(total == 0 ? QString() : durationText(cat_, total));
}

// Skips rows with an empty time and rows whose seconds cannot be worked out.
qint64 ComplexEditor::shownRowsTotal() const {
    qint64 total = 0;
    for (int i = 0; i < list_.rowCount(); ++i) {
        try {
            if (!list_.row(i).time.isEmpty())
                total += list_.seconds(i);
        } catch (const std::exception&) {
        }
    }
    return total;
}

// Collects each row's problems and counts the rows that have any. For example, rows with 2, 0 and
// 1 problems give 3 problems in 2 complexes.
void ComplexEditor::reportRowProblems() {
    QStringList problems;
    int complexes = 0;
    for (int i = 0; i < list_.rowCount(); ++i) {
        const QStringList found = list_.problems(i);
        problems << found;
        complexes += found.isEmpty() ? 0 : 1;
    }
    if (problems.isEmpty())
        return;
    const UserMessage message = boundedMessage(
        cat_,
        catalogueText(cat_, texts::ListProblems,
                      QStringLiteral("The list holds %1 complexes; %2 problems were found in %3 "
                                     "of them."))
            .arg(list_.rowCount())
            .arg(problems.size())
            .arg(complexes),
        problems);
    // The text and details come from boundedMessage over the full problem list.
    ui::showMessage(window_, message.text, message.details);
}

void ComplexEditor::relabelHeaders() {
    const auto t = [this](const char* id) { return uiText(cat_, QLatin1String(id)); };
    const QString number = QStringLiteral("№");
    compositionModel_->relabel(
        {number, t(texts::ProgramColumn), t(texts::TimeColumn),
         catalogueText(cat_, texts::PauseMinutesColumn, QStringLiteral("Pause, min")), QString()});
    listModel_->relabel({number, t(texts::NameColumn), t(texts::CountColumn),
                         t(texts::DurationColumn), QStringLiteral("÷")});
    // A column too narrow for its caption in this language widens; the name column gives way.
    for (QTableView* view : {w_.compositionView, w_.complexListView}) {
        QHeaderView* header = view->horizontalHeader();
        for (int c = 0; c < header->count(); ++c)
            if (c != kNameColumn && !header->isSectionHidden(c))
                header->resizeSection(c, std::max(header->sectionSize(c), captionWidth(header, c)));
    }
}

void ComplexEditor::relabelComposition() {
    qint64 total = 0;
    {
        // The grid rereads even when relabel throws; the label is then left unchanged.
        const auto reread = qScopeGuard([this] { compositionModel_->sync(); });
        total = composition_.relabel();
    }
    w_.compositionTimeLabel->setText(total == 0 ? QString() : durationText(cat_, total));
}

void ComplexEditor::retimeList() {
    qint64 total = 0;
    {
        const auto reread = qScopeGuard([this] { listModel_->sync(); });
        // If a row throws, the rows before it already carry their new times and the grid still
        // resyncs, but the total label is not updated.
        for (int i = 0; i < list_.rowCount(); ++i) {
            const qint64 duration = list_.seconds(i);
            list_.row(i).time = durationText(cat_, duration);
            total += duration;
        }
    }
    w_.totalTimeLabel->setText(total == 0 ? QString() : durationText(cat_, total));
}

} // namespace zorvane
