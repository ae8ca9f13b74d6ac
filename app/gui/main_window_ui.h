#pragma once

#include "app/gui/catalogue/catalogue_controller.h"
#include "app/gui/complex/complex_list_editor.h"
#include "app/gui/complex/composition_editor.h"
#include "app/gui/complex/list_files.h"
#include "app/gui/device/device_list_transfer.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
class QProgressBar;
class QWidget;

namespace zorvane {

// The controls of the main window at their designed places, each with its member's name as its
// objectName: those each controller drives, declared with the controller, and the captions and
// boxes the window keeps for itself.
class MainWindowUi : public CatalogueWidgets,
                     public CompositionWidgets,
                     public ComplexListWidgets,
                     public ListFileButtons,
                     public DeviceButtons {
public:
    void setupUi(QWidget* window);

    QComboBox* languageBox;
    QLabel* languageLabel;
    QLabel* libraryLabel;
    QLabel* searchLabel;
    QLabel* detailsLabel;
    QLabel* compositionLabel;
    ui::ImageButton* compositionIcon;
    QLabel* complexNameLabel;
    QLabel* programEditorLabel;
    QLabel* programNameLabel;
    QLabel* shortNameLabel;
    QLabel* descriptionLabel;
    QComboBox* categoryBox;
    QLabel* categoryLabel;
    // Shown while a catalogue load waits for the catalogue service.
    QProgressBar* catalogueUpdateProgress;
    QLabel* catalogueUpdateLabel;
    // Opens the session view of the list.
    ui::ImageButton* sessionButton;

    // The menu bar above the designed layout, and its menus' own actions (the Edit menu also
    // holds the list menu's divide and move actions).
    QMenuBar* menuBar;
    QMenu* fileMenu;
    QMenu* recentListsMenu;
    QMenu* editMenu;
    QMenu* deviceMenu;
    QMenu* helpMenu;
    QAction* newListAction;
    QAction* openListAction;
    QAction* saveListAction;
    QAction* saveListAsAction;
    QAction* sessionViewAction;
    QAction* printListAction;
    QAction* quitAction;
    QAction* undoAction;
    QAction* redoAction;
    // Deletes the selected row of the grid that has the focus: the composition's or the list's.
    QAction* deleteRowAction;
    QAction* writeDeviceAction;
    QAction* readDeviceAction;
    QAction* compareDeviceAction;
    QAction* deviceJournalAction;
    QAction* firstDeviceAction;
    QAction* problemReportAction;
    QAction* aboutAction;

private:
    void createMenus(QWidget* window);
    // Lays the controls out for a window that can be made larger than designed.
    void arrange(QWidget* window);
    // Tab and Shift+Tab move along the layout.
    void orderTabs();
};

} // namespace zorvane
