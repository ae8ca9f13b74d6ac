#pragma once

#include "app/catalogue.h"
#include "app/catalogue/catalogue_tree.h"
#include "app/database.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPlainTextEdit;
class QStandardItemModel;
class QTableView;
class QTableWidget;
class QTreeWidget;

namespace zorvane {

class CatalogueController;
class CatalogueSync;
class ComplexEditor;
class ServiceClient;
class NewVersionDialog;
class DeviceWriteDialog;
class DeviceReadDialog;
class AddStepDialog;

namespace ui {
class ImageButton;
}

// The main window: its life cycle, the catalogue it owns, and the controls of every subsystem.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString programFolder; // where Gateway and the shipped database sit
        QString workspace;     // the workspace folder, ending with "/"
    };
    static Options defaultOptions();

    explicit MainWindow(Options options = defaultOptions(), QWidget* parent = nullptr);
    ~MainWindow() override;

    // False when the workspace or its database could not be prepared; the user was told.
    bool created() const { return created_; }
    bool formShown() const { return formShown_; }

    void setDialogs(NewVersionDialog* update, DeviceWriteDialog* writeDialog, DeviceReadDialog* readDialog,
                    AddStepDialog* addStep);

    QString uiText(const QString& index) const;
    QString uiText(const QString& langId, const QString& index) const;
    void relabel();
    void showLibrary(int index);

    // Device transfer: one request to the gateway (its reply code), the dialogs' wait, and the
    // write and download buttons under the complex list.
    QString requestGateway(const QString& operation);
    void Delay(quint32 milliseconds);
    void writeListToDevice();
    void readListFromDevice();
    CatalogueController& catalogueController() { return *catalogueController_; }
    ComplexEditor& complexEditor() { return *complexEditor_; }

    Catalogue& catalogue() { return catalogue_; }
    const QString& workspace() const { return workspace_; }
    Database& database() { return db_; }
    const TreeNodes& treeNodes() const { return treeNodes_; }
    TreeNodes& treeNodes() { return treeNodes_; }

    // Controls, named as everywhere in the program (also their objectName).
    QComboBox* languageBox;
    QLabel* languageLabel;
    QComboBox* libraryBox;
    QLabel* libraryLabel;
    QLineEdit* searchEdit;
    QLabel* searchLabel;
    QTreeWidget* catalogueTree;
    ui::ImageButton* addProgramButton;
    QTableView* compositionView;
    QLabel* compositionLabel;
    ui::ImageButton* moveProgramUpButton;
    ui::ImageButton* moveProgramDownButton;
    ui::ImageButton* compositionIcon;
    ui::ImageButton* removeProgramButton;
    QLabel* compositionTimeLabel;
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
    QPlainTextEdit* detailsView;
    QLabel* detailsLabel;

Q_SIGNALS:
    // The first showing has run to its end (catalogue loaded, prompt answered).
    void shown();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    bool setUp();
    void loadOnFirstShow();
    void stopGateway();
    void loadIcon(ui::ImageButton* image, const QString& resourceName);
    void loadCatalogue(int languageIndex, bool changeLang);
    void changeLanguage();
    void offerNewVersion();

    Options options_;
    bool created_ = false;
    bool formShown_ = false;
    bool showScheduled_ = false;
    int languageIndex_ = 0; // the language box's position of the current language
    QString workspace_;
    Database db_;
    Catalogue catalogue_;
    TreeNodes treeNodes_;
    std::unique_ptr<ServiceClient> service_;
    std::unique_ptr<CatalogueSync> sync_;
    CatalogueController* catalogueController_ = nullptr; // a child of the window
    ComplexEditor* complexEditor_ = nullptr;             // a child of the window

    NewVersionDialog* updateForm_ = nullptr;
    DeviceWriteDialog* writeDialog_ = nullptr;
    DeviceReadDialog* readDialog_ = nullptr;
    AddStepDialog* addStepDialog_ = nullptr;
};

} // namespace zorvane
