#pragma once

#include "app/core/complex/composition.h"

#include <QObject>

#include <memory>
#include <vector>

class QLabel;
class QTableView;
class QWidget;

namespace zorvane {

namespace ui {
class ImageButton;
}

class CatalogueController;
class CompositionModel;

// The controls of the composition: its grid, the total under it and the buttons beside it.
struct CompositionWidgets {
    QTableView* compositionView;
    QLabel* compositionTimeLabel;
    ui::ImageButton* addProgramButton;
    ui::ImageButton* moveProgramUpButton;
    ui::ImageButton* moveProgramDownButton;
    ui::ImageButton* removeProgramButton;
};

// The composition being built: its grid with the pause column, the programs added from the
// catalogue tree's selection, moved and removed with the buttons, and its total.
class CompositionEditor : public QObject {
    Q_OBJECT
public:
    // Messages appear over `window`, the parent.
    CompositionEditor(QWidget* window, const CompositionWidgets& widgets,
                      const Catalogue& catalogue, const CatalogueController& catalogueController);
    ~CompositionEditor() override;

    // The grid's get-value and set-value handlers.
    void compositionValue(int col, int row, QVariant& value) const;
    void setCompositionValue(int col, int row, const QVariant& value);

    // Appends the program selected in the catalogue tree; nothing unless a program is selected.
    void addSelectedProgram();
    void moveProgramUp();
    void moveProgramDown();
    void removeProgram();

    const Composition& composition() const;
    // The total as shown under the grid.
    QString totalText() const;
    // The selected row: always one of the rows while there are any, -1 when there are none.
    int currentRow() const;
    // Selects `row` where there is such a row.
    void selectRow(int row);

    // A complex taken back for editing replaces the composition; the first pause chosen then
    // goes to every row. Throws ComplexError for a program whose time cannot be worked out.
    void edit(const std::vector<Composition::Item>& items);

    // The composition of the work in progress, names left out, and the same put back with
    // names looked up in the current language.
    std::vector<Composition::Item> items() const;
    void restore(std::vector<Composition::Item> items);

    // After a language switch: the grid's captions; the names and times, with the total.
    void relabelHeaders();
    void relabel();

Q_SIGNALS:
    // The composition changed.
    void edited();

private:
    void connectControls();
    // After a change: the selection stays on a row while there are any, on `selectAt` where
    // one is given.
    void changed(int selectAt = -1);
    void showTotal(qint64 total);

    QWidget* window_;
    CompositionWidgets w_;
    const Catalogue& cat_;
    const CatalogueController& catalogueController_;
    std::unique_ptr<CompositionModel> model_;
};

} // namespace zorvane
