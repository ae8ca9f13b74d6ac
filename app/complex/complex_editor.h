#pragma once

#include "app/complex/complex_list.h"
#include "app/complex/composition.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <memory>

class QMouseEvent;
class QTableView;

namespace zorvane {

class TMwork;
class CompositionModel;
class ComplexListModel;
class PauseDelegate;

// The complex editor of the main window: the composition grid, the complex list and the complex
// files. It drives the window's controls of that area and holds what they show; a child of the
// window.
class ComplexEditor : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    explicit ComplexEditor(TMwork& form);
    ~ComplexEditor() override;

    // The composition grid.
    void Grid1GetValue(int col, int row, QVariant& value) const;
    void Grid1SetValue(int col, int row, const QVariant& value);
    // Appends the program selected in the catalogue tree; nothing unless a program is selected.
    void Grid1AddItem();
    void Image1Click();
    void Image5Click();
    void Image6Click();
    void Image8Click();

    // The complex list.
    void Image2Click();
    void Grid2EditItem(int row);
    void Image9Click();
    void Image10Click();
    void N1Click();
    void N2Click();
    void N21Click();
    void N31Click();
    void N3Click();
    void N4Click();
    void StringGrid2MouseDown(QMouseEvent* event);
    void Edit2KeyUp();

    // Complex files.
    void Image15Click();
    void Image14Click();

    // After a language switch: the grids' headers; the composition's names and times, with its
    // total in Label8 (empty when 0); the list's times, with its total in Label18 (empty when
    // 0). The last two throw ComplexError for a row whose numbers are not numbers.
    void relabelHeaders();
    void relabelComposition();
    void retimeList();

    Composition& composition() { return composition_; }
    // The list's rows. Whoever replaces them calls listChanged() and reportRowProblems().
    ComplexList& list() { return list_; }
    void listChanged();
    // Tells the user, in one message, which complexes cannot go to the device and why.
    void reportRowProblems();

    // The selected rows: always one of the rows while there are any, -1 when there are none.
    int compositionRow() const;
    int listRow() const;

    // The clock that dates the suggested file name.
    void setClock(Clock clock) { clock_ = std::move(clock); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupGrid1();
    void setupStringGrid2();
    void connectControls();
    void compositionChanged(int selectRow = -1);
    void setDivisor(const QString& divisor);
    void deleteSelected();
    void showListTotal(bool emptyWhenZero);

    TMwork& form_;
    const Catalogue& cat_;
    Composition composition_;
    ComplexList list_;
    std::unique_ptr<CompositionModel> grid1Model_;
    std::unique_ptr<ComplexListModel> grid2Model_;
    PauseDelegate* pauseDelegate_ = nullptr;
    const QObject* listViewport_ = nullptr; // watched for the right click
    const QObject* nameBox_ = nullptr;      // watched for key releases
    Clock clock_;
};

} // namespace zorvane
