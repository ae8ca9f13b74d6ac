#pragma once

#include "app/core/complex/complex_list.h"

#include <QObject>

#include <memory>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPoint;
class QTableView;
class QWidget;

namespace zorvane {

namespace ui {
class ImageButton;
}

class ComplexListModel;
class CompositionEditor;

// The controls of the complex list: the name box, the list's grid with its total and its
// menu (right click, menu key or Shift+F10), and the buttons that add, take back and delete
// complexes.
struct ComplexListWidgets {
    QLineEdit* complexNameEdit;
    QTableView* complexListView;
    QLabel* totalTimeLabel;
    ui::ImageButton* addComplexButton;
    ui::ImageButton* editComplexButton;
    ui::ImageButton* removeComplexButton;
    QMenu* complexMenu;
    QAction* editComplexAction;
    QAction* removeComplexAction;
    QAction* divideByTwoAction;
    QAction* divideByThreeAction;
    QAction* moveComplexUpAction;
    QAction* moveComplexDownAction;
};

// The list of complexes the user keeps: the composition added under the name in the name box,
// a complex taken back into the composition for editing, deleted, moved or given a time
// divisor, and the list's total.
class ComplexListEditor : public QObject {
    Q_OBJECT
public:
    // Messages appear over `window`, the parent.
    ComplexListEditor(QWidget* window, const ComplexListWidgets& widgets,
                      const Catalogue& catalogue, CompositionEditor& composition);
    ~ComplexListEditor() override;

    void addComplexToList();
    void editComplex(int row);
    void editSelectedComplex();
    void removeSelectedComplex();
    void divideTimeByTwo();
    void divideTimeByThree();
    void moveComplexUp();
    void moveComplexDown();
    // The list's menu for this row, at this place on the screen; none for no row.
    void showComplexMenu(int row, const QPoint& at);
    // What was typed into the name box, in the device's alphabet (adaptComplexName); the
    // name box's tooltip says when letters were replaced.
    void adaptTypedName();
    // The text of the name box's tooltip while the typed name holds replaced letters.
    static QString adaptedNameHint();

    const ComplexList& list() const;
    // The selected row: always one of the rows while there are any, -1 when there are none.
    int currentRow() const;
    // Selects `row` where there is such a row.
    void selectRow(int row);
    // Marks in the menu the divisor of the selected complex.
    void markDivisor();

    // The rows come from elsewhere (a file, the device): they replace the list's. Whoever
    // replaces them shows a total.
    void replaceRows(std::vector<ComplexRow> rows);
    // The list's total under it; with `emptyWhenZero`, nothing for an empty list. Throws
    // ComplexError for a row whose numbers are not numbers.
    void showListTotal(bool emptyWhenZero);
    // `total` under the list, nothing for 0.
    void showTotal(qint64 total);
    // The total of the rows that show a time: a row the reading stopped in, or whose programs
    // are gone, counts nothing.
    qint64 shownRowsTotal() const;

    // The name box and the rows of the work in progress, and the same put back with their
    // times worked out again.
    QString complexName() const;
    void restore(const QString& complexName, std::vector<ComplexRow> rows);

    // After a language switch: the grid's captions; the times, with the total. The last throws
    // ComplexError for a row whose numbers are not numbers.
    void relabelHeaders();
    void retime();

Q_SIGNALS:
    // The list's rows were added, removed or changed.
    void listEdited();
    // The list or the name box changed.
    void edited();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectControls();
    // After the rows changed: the selection stays on a row while there are any.
    void changed();
    void setDivisor(const QString& divisor);
    void showNameAdapted(bool adapted);

    QWidget* window_;
    ComplexListWidgets w_;
    const Catalogue& cat_;
    CompositionEditor& composition_;
    std::unique_ptr<ComplexListModel> model_;
    const QObject* list_ = nullptr;         // watched for the menu key
    const QObject* listViewport_ = nullptr; // watched for the right click
    const QObject* nameBox_ = nullptr;      // watched for key presses and releases
    // Between a key's press and its release in the name box: a change of its text then is the
    // user's typing, any other comes from the program.
    bool typingName_ = false;
};

} // namespace zorvane
