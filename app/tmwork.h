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
class TUpdateForm;
class TPriborForm;
class TPriborLoadForm;
class TForm7;

namespace ui {
class ImageButton;
}

// The main window: its life cycle, the catalogue it owns, and the controls of every subsystem.
class TMwork : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString programFolder; // where Gateway and the shipped database sit
        QString workspace;     // the workspace folder, ending with "/"
    };
    static Options defaultOptions();

    explicit TMwork(Options options = defaultOptions(), QWidget* parent = nullptr);
    ~TMwork() override;

    // False when the workspace or its database could not be prepared; the user was told.
    bool created() const { return created_; }
    bool formShown() const { return formShown_; }

    void setDialogs(TUpdateForm* update, TPriborForm* pribor, TPriborLoadForm* priborLoad,
                    TForm7* form7);

    QString GetLibItem(const QString& index) const;
    QString GetLibItem(const QString& langId, const QString& index) const;
    void UpdateLabels();
    void ReadPrograms(int index);

    // Device transfer: one request to the gateway (its reply code), the dialogs' wait, and the
    // write and download buttons under the complex list.
    QString GetewayInfo(const QString& OperationType);
    void Delay(quint32 dwMilliseconds);
    void Image16Click();
    void Image4Click();
    CatalogueController& catalogueController() { return *catalogueController_; }
    ComplexEditor& complexEditor() { return *complexEditor_; }

    Catalogue& catalogue() { return catalogue_; }
    const QString& pathLibs() const { return pathLibs_; }
    Database& database() { return db_; }
    const GroupsIds& groupsIds() const { return groupsIds_; }
    GroupsIds& groupsIds() { return groupsIds_; }

    // Controls, named as everywhere in the program (also their objectName).
    QComboBox* ComboBox5;
    QLabel* Label19;
    QComboBox* ComboBox1;
    QLabel* Label1;
    QLineEdit* Edit1;
    QLabel* Label5;
    QTreeWidget* TreeView1;
    ui::ImageButton* Image1;
    QTableView* Grid1;
    QLabel* Label6;
    ui::ImageButton* Image5;
    ui::ImageButton* Image6;
    ui::ImageButton* Image7;
    ui::ImageButton* Image8;
    QLabel* Label8;
    ui::ImageButton* Image2;
    QLineEdit* Edit2;
    QLabel* Label7;
    ui::ImageButton* Image14;
    ui::ImageButton* Image9;
    ui::ImageButton* Image10;
    QTableView* StringGrid2;
    QLabel* Label18;
    QMenu* PopupMenu1;
    QAction* N1;
    QAction* N2;
    QAction* N21;
    QAction* N31;
    QAction* N3;
    QAction* N4;
    ui::ImageButton* Image15;
    ui::ImageButton* Image4;
    ui::ImageButton* Image16;
    QLabel* Label2;
    ui::ImageButton* Image3;
    QLineEdit* Edit4;
    QLineEdit* Edit5;
    QLabel* Label10;
    QLabel* Label15;
    QPlainTextEdit* Memo1;
    QLabel* Label11;
    QComboBox* ComboBox3;
    QLabel* Label12;
    ui::ImageButton* Image11;
    ui::ImageButton* Image12;
    ui::ImageButton* Image13;
    ui::ImageButton* Image18;
    QTableWidget* StringGrid3;
    QPlainTextEdit* Memo4;
    QLabel* Label14;

Q_SIGNALS:
    // The first showing has run to its end (catalogue loaded, prompt answered).
    void shown();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    bool FormCreate();
    void FormShow();
    void FormClose();
    void LoadImageFromResource(ui::ImageButton* image, const QString& resourceName);
    void FormInitialized(int languageIndex, bool changeLang);
    void ComboBox5Change();
    void offerNewVersion();

    Options options_;
    bool created_ = false;
    bool formShown_ = false;
    bool showScheduled_ = false;
    int languageIndex_ = 0; // the language box's position of the current language
    QString pathLibs_;
    Database db_;
    Catalogue catalogue_;
    GroupsIds groupsIds_;
    std::unique_ptr<ServiceClient> service_;
    std::unique_ptr<CatalogueSync> sync_;
    CatalogueController* catalogueController_ = nullptr; // a child of the window
    ComplexEditor* complexEditor_ = nullptr;             // a child of the window

    TUpdateForm* updateForm_ = nullptr;
    TPriborForm* priborForm_ = nullptr;
    TPriborLoadForm* priborLoadForm_ = nullptr;
    TForm7* form7_ = nullptr;
};

} // namespace zorvane
