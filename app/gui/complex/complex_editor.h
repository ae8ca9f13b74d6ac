#pragma once

#include "app/core/complex/autosave.h"
#include "app/core/complex/complex_list.h"
#include "app/core/complex/composition.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMouseEvent;
class QTableView;
class QWidget;

namespace zorvane {

namespace ui {
class ImageButton;
}

class CatalogueController;
class CompositionModel;
class ComplexListModel;
class PauseDelegate;

// The controls of the main window's complex area.
struct ComplexEditorWidgets {
    // The composition.
    QTableView* compositionView;
    QLabel* compositionTimeLabel;
    ui::ImageButton* addProgramButton;
    ui::ImageButton* moveProgramUpButton;
    ui::ImageButton* moveProgramDownButton;
    ui::ImageButton* removeProgramButton;
    // The list and its files.
    QLineEdit* complexNameEdit;
    QTableView* complexListView;
    QLabel* totalTimeLabel;
    ui::ImageButton* addComplexButton;
    ui::ImageButton* editComplexButton;
    ui::ImageButton* removeComplexButton;
    ui::ImageButton* openListButton;
    ui::ImageButton* saveListButton;
    QMenu* complexMenu;
    QAction* editComplexAction;
    QAction* removeComplexAction;
    QAction* divideByTwoAction;
    QAction* divideByThreeAction;
    QAction* moveComplexUpAction;
    QAction* moveComplexDownAction;
};

// The complex editor of the main window: the composition grid, the complex list and the complex
// files. It drives the window's controls of that area and holds what they show. Programs come
// from the catalogue tree's selection.
class ComplexEditor : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    // Messages and file dialogs appear over `window`, the parent.
    ComplexEditor(QWidget* window, const ComplexEditorWidgets& widgets, const Catalogue& catalogue,
                  const CatalogueController& catalogueController);
    ~ComplexEditor() override;

    // The composition grid.
    void compositionValue(int col, int row, QVariant& value) const;
    void setCompositionValue(int col, int row, const QVariant& value);
    // Appends the program selected in the catalogue tree; nothing unless a program is selected.
    void addSelectedProgram();
    void moveProgramUp();
    void moveProgramDown();
    void removeProgram();

    // The complex list.
    void addComplexToList();
    void editComplex(int row);
    void editSelectedComplex();
    void removeSelectedComplex();
    void divideTimeByTwo();
    void divideTimeByThree();
    void moveComplexUp();
    void moveComplexDown();
    void showComplexMenu(QMouseEvent* event);
    void cleanComplexName();

    // Complex files.
    void saveList();
    void openList();

    // After a language switch: the grids' headers; the composition's names and times, with its
    // total in compositionTimeLabel (empty when 0); the list's times, with its total in
    // totalTimeLabel (empty when 0). The last two throw ComplexError for a row whose numbers are
    // not numbers.
    void relabelHeaders();
    void relabelComposition();
    void retimeList();

    Composition& composition() { return composition_; }
    // The list's rows. Whoever replaces them calls listChanged(), showListTotal() and
    // reportRowProblems().
    ComplexList& list() { return list_; }
    void listChanged();
    // The list's total under it; with `emptyWhenZero`, nothing for an empty list.
    void showListTotal(bool emptyWhenZero);
    // Tells the user, in one message, which complexes cannot go to the device and why.
    void reportRowProblems();

    // The selected rows: always one of the rows while there are any, -1 when there are none.
    int compositionRow() const;
    int listRow() const;

    // The clock that dates the suggested file name.
    void setClock(Clock clock) { clock_ = std::move(clock); }

    // What the user is working on, and the same put back (after a restart).
    WorkInProgress workInProgress() const;
    void restore(const WorkInProgress& work);

Q_SIGNALS:
    // The list's rows were added, removed or changed.
    void listEdited();
    // Anything of the work in progress changed: the list, the composition, the name box.
    void edited();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The total of the rows that show a time: a row the reading stopped in, or whose programs
    // are gone, counts nothing.
    qint64 shownRowsTotal() const;
    void setUpCompositionView();
    void setUpComplexListView();
    void connectControls();
    void compositionChanged(int selectRow = -1);
    void setDivisor(const QString& divisor);

    QWidget* window_;
    ComplexEditorWidgets w_;
    const Catalogue& cat_;
    const CatalogueController& catalogueController_;
    Composition composition_;
    ComplexList list_;
    std::unique_ptr<CompositionModel> compositionModel_;
    std::unique_ptr<ComplexListModel> listModel_;
    PauseDelegate* pauseDelegate_ = nullptr;
    const QObject* listViewport_ = nullptr; // watched for the right click
    const QObject* nameBox_ = nullptr;      // watched for key releases
    Clock clock_;
    QString listFile_; // the file the list was last opened from or saved to
};

} // namespace zorvane
