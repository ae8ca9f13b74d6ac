#pragma once

#include "app/catalogue/catalogue_tree.h"

#include <QObject>

#include <optional>

class QTreeWidgetItem;

namespace zorvane {

class MainWindow;
class AddStepDialog;

// The catalogue side of the main window: the library box, the tree and the details panel,
// the search, and the user program editor with its add-frequency dialog.
class CatalogueController : public QObject {
    Q_OBJECT
public:
    explicit CatalogueController(MainWindow& main);

    void setForm7(AddStepDialog* addStep);

    void chooseLibrary();
    void showLibrary(int index);
    void showProgramDetails();
    void activateNode();
    void filterCatalogue();
    void saveNewProgram();
    void moveStepUp();
    void moveStepDown();
    void openAddStepDialog();
    void removeFirstStep();

    // The catalogue in memory was loaded anew (start, language switch): captions and names are
    // looked up again for the next tree or search.
    void catalogueReloaded();

    // The node record of the program selected in the tree; null when no program is selected.
    // Valid until the tree is rebuilt.
    const NodeRecord* selectedProgram() const;

Q_SIGNALS:
    // A program node was double-clicked: the selected program goes into the composition.
    void programChosen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const ProgramIndex& index();
    QTreeWidgetItem* selectedNode() const;
    int selectedFrequencyRow() const;
    void swapFrequencies(int first, int second);
    void addFrequencyRow(const QString& value, const QString& duration);
    void showUserLibrary();

    MainWindow& main_;
    AddStepDialog* addStepDialog_ = nullptr;
    std::optional<ProgramIndex> index_;
};

} // namespace zorvane
