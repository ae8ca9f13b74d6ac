#pragma once

#include "app/core/catalogue/catalogue.h"
#include "app/core/store/database.h"
#include "app/core/store/database_recovery.h"
#include "app/core/texts/bounded_message.h"
#include "app/gui/complex/complex_area.h"
#include "app/gui/main_window_ui.h"

#include <QHash>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <future>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zorvane {

class AddStepDialog;
class AutosaveStore;
class AutosaveWriter;
class CatalogueController;
class CatalogueRefresh;
class CatalogueSync;
class ComplexListEditor;
class CompositionEditor;
class DeviceComparisonWindow;
class DeviceJournal;
class DeviceJournalWindow;
class DeviceListTransfer;
class DeviceReadDialog;
class DeviceWriteDialog;
class EditHistory;
class GatewayClient;
class ListFiles;
class RecentLists;
class UiLanguage;
class SessionDialog;
struct JournalEntry;
struct LoadOutcome;
struct RefreshResult;

// The main window: its life cycle (workspace, database, gateway, catalogue load, language
// switch, close), the catalogue it owns, and the controllers and dialogs that work on it.
class MainWindow : public QWidget, public MainWindowUi {
    Q_OBJECT
public:
    struct Options {
        QString programFolder; // where Gateway and the shipped database sit
        QString workspace;     // the workspace folder, ending with "/"
        // Time the catalogue service has to take a connection, then to send a whole reply.
        int serviceConnectTimeoutMs = 5000;
        int serviceTransferTimeoutMs = 60000;
        bool demoDevice = false; // the gateway runs its built-in demo device
    };
    static Options defaultOptions();

    explicit MainWindow(Options options = defaultOptions(), QWidget* parent = nullptr);
    ~MainWindow() override;

    // False when the workspace or its database could not be prepared; the user was told.
    bool created() const { return created_; }
    bool formShown() const { return formShown_; }
    // The refresh from the service that follows the first showing has ended: what it brought
    // shown, its messages told, the new-version prompt answered.
    bool refreshDone() const { return refreshDone_; }

    // The catalogue as loaded, for the benchmarks, which measure the window's work against
    // the least work over the same data. Tests reach the window through its controls and the
    // controllers and dialogs it holds, each found by its objectName.
    const Catalogue& catalogue() const { return catalogue_; }
    // The work in progress is kept on a thread of its own: this returns once the latest state
    // is on disk (the close does the same).
    void finishKeepingWork();
    // Undo and redo of the list and the composition.
    EditHistory& editHistory() { return *history_; }
    // The journal of device operations, which every write and read adds to. (Device → "Device
    // journal" shows it: the child named "deviceJournalWindow".)
    DeviceJournal& deviceJournal() { return *journal_; }
    // Adds an operation to the journal, the list's file named for a write or a comparison; a
    // journal that cannot be written is told once and the program goes on.
    void recordDeviceOperation(JournalEntry entry);

Q_SIGNALS:
    // The first showing has run to its end: the local catalogue shown, the work restored. The
    // refresh from the service runs on from there.
    void shown();
    // See refreshDone().
    void refreshed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // A list file dropped onto the window opens.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool setUp();
    // The list's file and whether it changed since, the program and its version, and whether
    // the device is the demo.
    void showTitle();
    // The menus' actions, each connected to what it does.
    void connectMenus();
    void relabelMenus();
    // The edit menu's actions as the history and the focus allow.
    void showEditState();
    void deleteSelectedRow();
    void fillRecentLists();
    void printList();
    bool openDatabase();
    void takeIntegrityCheck();
    void loadOnFirstShow();
    void startRefresh();
    void takeRefresh();
    void showRefreshedCatalogue(RefreshResult& result);
    void wordCatalogueUpdate();
    void showCatalogueUpdate(bool waiting);
    void showPendingMessages();
    // Each picture button and the name of its picture.
    std::vector<std::pair<ui::ImageButton*, QString>> iconNames() const;
    void loadIcons();
    void loadCatalogue(int languageIndex, bool languageSwitch);
    void fillBoxes(const LoadOutcome& outcome);
    void changeLanguage();
    void relabel();
    // The names screen readers give the controls, in the window's language.
    void nameForScreenReaders();
    void offerNewVersion();
    // The work in progress: put back after the first load, kept after every change.
    void restoreWork();
    // Every change asks for the work to be kept; the changes of one pass of the event loop are
    // kept together, their state handed to the writing thread.
    void keepWork();
    void keepWorkNow();
    void tellKeepWorkFailed(const QString& why);
    void showSession();
    void showDeviceJournal();
    // A damaged journal found set aside since the last look, told once.
    void tellJournalSetAside();
    // Help → "Save a problem report…", with the versions the catalogue holds and the list's file.
    void saveProblemReport();
    // The window's size and place and its grids' column widths, kept in the workspace.
    QString windowStateFile() const;
    bool restoreWindowState();
    void keepWindowState() const;

    Options options_;
    bool created_ = false;
    bool formShown_ = false;
    bool refreshDone_ = false;
    // The window shows a catalogue: the local one or one the refresh brought.
    bool catalogueShown_ = false;
    bool showScheduled_ = false;
    bool windowStateRestored_ = false;
    int languageIndex_ = 0; // the language box's position of the current language
    Database db_;
    Catalogue catalogue_;
    std::unique_ptr<GatewayClient> gateway_;
    QString serviceUrl_;
    std::unique_ptr<CatalogueSync> sync_; // from the tables alone
    std::unique_ptr<CatalogueRefresh> refresh_;
    // Shows that the service is being asked, unless the refresh ends before it fires.
    QTimer refreshNotice_;
    std::unique_ptr<AutosaveStore> autosave_;
    std::unique_ptr<AutosaveWriter> autosaveWriter_;
    QTimer keepWorkSoon_;
    std::unique_ptr<UiLanguage> uiLanguage_;
    std::unique_ptr<RecentLists> recentLists_;
    bool keepWorkFailed_ = false;
    std::unique_ptr<DeviceJournal> journal_;
    bool journalFailureTold_ = false;
    // Told once the window is labelled, in its language.
    std::vector<UserMessage> pendingMessages_;
    std::optional<DatabaseRecovery> recovery_;
    // The quick integrity check reads the whole file: it runs while the window comes up.
    std::future<QString> integrity_;
    // The buttons' pictures, read while the window is set up: name -> picture and its larger
    // form.
    std::future<QHash<QString, QImage>> icons_;

    // Children of the window.
    DeviceWriteDialog* writeDialog_ = nullptr;
    DeviceReadDialog* readDialog_ = nullptr;
    DeviceReadDialog* compareDialog_ = nullptr;
    DeviceComparisonWindow* comparisonWindow_ = nullptr;
    AddStepDialog* addStepDialog_ = nullptr;
    SessionDialog* sessionDialog_ = nullptr;
    DeviceJournalWindow* journalWindow_ = nullptr;
    CatalogueController* catalogueController_ = nullptr;
    CompositionEditor* compositionEditor_ = nullptr;
    ComplexListEditor* complexListEditor_ = nullptr;
    ListFiles* listFiles_ = nullptr;
    ComplexArea complexArea_;
    EditHistory* history_ = nullptr;
    DeviceListTransfer* deviceTransfer_ = nullptr;
};

} // namespace zorvane
