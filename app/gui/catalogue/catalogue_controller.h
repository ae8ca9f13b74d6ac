#pragma once

#include "app/core/catalogue/frequency_index.h"
#include "app/core/catalogue/program_index.h"
#include "app/core/catalogue/user_program.h"

#include <QObject>

#include <optional>
#include <vector>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace zorvane {

class AddStepDialog;
class Database;

namespace ui {
class ImageButton;
}

// The controls the catalogue side of the main window drives.
struct CatalogueWidgets {
    QComboBox* libraryBox;
    QLineEdit* searchEdit;
    QTreeWidget* catalogueTree;
    QPlainTextEdit* detailsView;
    // The user program editor.
    QLineEdit* programNameEdit;
    QLineEdit* shortNameEdit;
    QPlainTextEdit* descriptionEdit;
    QTableWidget* stepsGrid;
    ui::ImageButton* saveProgramButton;
    ui::ImageButton* moveStepUpButton;
    ui::ImageButton* moveStepDownButton;
    ui::ImageButton* addStepButton;
    ui::ImageButton* removeStepButton;
};

// The catalogue side of the main window: the library box, the tree and the details panel,
// the search, and the user program editor with its add-frequency dialog.
class CatalogueController : public QObject {
    Q_OBJECT
public:
    // Messages appear over `window`, the parent.
    CatalogueController(QWidget* window, const CatalogueWidgets& widgets, Catalogue& catalogue,
                        Database& db, AddStepDialog& addStepDialog);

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

    // What the tree shows, to be shown again over a catalogue that replaced the one it came
    // from: the library, its open categories and the selected program, by their ids.
    struct TreeView {
        QString libraryId; // empty: the tree shows no library
        QStringList openCategories;
        QString selectedProgram;
    };
    TreeView treeView() const;
    // After catalogueReloaded and the library box refilled: the library again where it still
    // is (else the first), the categories that still exist opened as they were, the selected
    // program selected with its details, and a search typed in the search box run again.
    void showAgain(const TreeView& view);

    // The node record of the program selected in the tree; null when no program is selected.
    // Valid until the tree is rebuilt.
    const NodeRecord* selectedProgram() const;
    // The selected program's caption as the tree shows it; empty when no program is selected.
    QString selectedCaption() const;
    // The program nodes of the tree as it stands: of a library, those of the categories opened
    // so far.
    const TreeNodes& treeNodes() const { return treeNodes_; }

    // The user's own program as the editor holds it, and the same put back after a restart.
    UserProgram programDraft() const;
    void restoreProgramDraft(const UserProgram& program);

Q_SIGNALS:
    // A program node was double-clicked: the selected program goes into the composition.
    void programChosen();
    // A field or a step of the user program editor changed.
    void edited();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const ProgramIndex& index();
    const FrequencyIndex& frequencyIndex();
    void forgetIndexes();
    QTreeWidgetItem* selectedNode() const;
    int selectedFrequencyRow() const;
    void swapFrequencies(int first, int second);
    void addFrequencyRow(const QString& value, const QString& duration);
    void showUserLibrary();
    void addProgramsOnFirstOpening(QTreeWidgetItem* category);

    QWidget* window_;
    CatalogueWidgets w_;
    Catalogue& cat_;
    Database& db_;
    AddStepDialog& addStepDialog_;
    TreeNodes treeNodes_;
    // The library the tree shows (-1: a search), and which of its categories have been opened.
    int libraryShown_ = -1;
    std::vector<bool> opened_;
    std::optional<ProgramIndex> index_;
    // Built on the first search by frequency: most sessions never need it.
    std::optional<FrequencyIndex> frequencyIndex_;
};

} // namespace zorvane
