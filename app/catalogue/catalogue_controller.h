#pragma once

#include "app/catalogue/catalogue_tree.h"

#include <QObject>

#include <optional>

class QTreeWidgetItem;

namespace zorvane {

class TMwork;
class TForm7;

// The catalogue side of the main window: the library box, the tree and the details panel,
// the search, and the user program editor with its add-frequency dialog.
class CatalogueController : public QObject {
    Q_OBJECT
public:
    explicit CatalogueController(TMwork& main);

    void setForm7(TForm7* form7);

    void ComboBox1Change();
    void ReadPrograms(int index);
    void TreeView1Click();
    void TreeView1DblClick();
    void Edit1KeyUp();
    void Image3Click();
    void Image11Click();
    void Image12Click();
    void Image13Click();
    void Image18Click();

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

    TMwork& main_;
    TForm7* form7_ = nullptr;
    std::optional<ProgramIndex> index_;
};

} // namespace zorvane
