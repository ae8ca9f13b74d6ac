#pragma once

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTableView;
class QTableWidget;
class QTreeWidget;
class QWidget;

namespace zorvane {

namespace ui {
class ImageButton;
}

// The controls of the main window at their designed places, each with its member's name as its
// objectName. The window's life cycle and the controllers that drive the controls live elsewhere.
class MainWindowUi {
public:
    void setupUi(QWidget* window);

    // The language.
    QComboBox* languageBox;
    QLabel* languageLabel;

    // The catalogue: library, search, tree and the selected program's details.
    QComboBox* libraryBox;
    QLabel* libraryLabel;
    QLineEdit* searchEdit;
    QLabel* searchLabel;
    QTreeWidget* catalogueTree;
    QPlainTextEdit* detailsView;
    QLabel* detailsLabel;

    // The composition of the complex being edited.
    ui::ImageButton* addProgramButton;
    QTableView* compositionView;
    QLabel* compositionLabel;
    ui::ImageButton* moveProgramUpButton;
    ui::ImageButton* moveProgramDownButton;
    ui::ImageButton* compositionIcon;
    ui::ImageButton* removeProgramButton;
    QLabel* compositionTimeLabel;

    // The list of complexes, its files and the device.
    ui::ImageButton* addComplexButton;
    QLineEdit* complexNameEdit;
    QLabel* complexNameLabel;
    ui::ImageButton* openListButton;
    ui::ImageButton* editComplexButton;
    ui::ImageButton* removeComplexButton;
    QTableView* complexListView;
    QLabel* totalTimeLabel;
    QMenu* complexMenu;
    QAction* editComplexAction;
    QAction* removeComplexAction;
    QAction* divideByTwoAction;
    QAction* divideByThreeAction;
    QAction* moveComplexUpAction;
    QAction* moveComplexDownAction;
    ui::ImageButton* saveListButton;
    ui::ImageButton* readDeviceButton;
    ui::ImageButton* writeDeviceButton;

    // The editor of the user's own programs.
    QLabel* programEditorLabel;
    ui::ImageButton* saveProgramButton;
    QLineEdit* programNameEdit;
    QLineEdit* shortNameEdit;
    QLabel* programNameLabel;
    QLabel* shortNameLabel;
    QPlainTextEdit* descriptionEdit;
    QLabel* descriptionLabel;
    QComboBox* categoryBox;
    QLabel* categoryLabel;
    ui::ImageButton* moveStepUpButton;
    ui::ImageButton* moveStepDownButton;
    ui::ImageButton* addStepButton;
    ui::ImageButton* removeStepButton;
    QTableWidget* stepsGrid;
};

} // namespace zorvane
