#include "app/gui/main_window.h"

#include "app/core/catalogue/user_program.h"
#include "app/core/complex/autosave.h"
#include "app/core/complex/recent_lists.h"
#include "app/core/device/gateway_client.h"
#include "app/core/journal/device_journal.h"
#include "app/core/report/problem_report.h"
#include "app/core/store/schema.h"
#include "app/core/store/workspace_setup.h"
#include "app/core/sync/catalogue_refresh.h"
#include "app/core/sync/catalogue_sync.h"
#include "app/core/sync/service_client.h"
#include "app/core/texts/lang_file.h"
#include "app/core/texts/text_catalogue.h"
#include "app/core/texts/ui_language.h"
#include "app/gui/catalogue/add_step_dialog.h"
#include "app/gui/catalogue/catalogue_controller.h"
#include "app/gui/complex/complex_list_editor.h"
#include "app/gui/complex/composition_editor.h"
#include "app/gui/complex/edit_history.h"
#include "app/gui/complex/list_files.h"
#include "app/gui/device/device_comparison_window.h"
#include "app/gui/device/device_journal_window.h"
#include "app/gui/device/device_list_transfer.h"
#include "app/gui/device/device_read_dialog.h"
#include "app/gui/device/device_write_dialog.h"
#include "app/gui/help/help_dialogs.h"
#include "app/gui/help/problem_report_dialog.h"
#include "app/gui/session/session_dialog.h"
#include "app/gui/sync/new_version_dialog.h"
#include "app/gui/widgets/image_button.h"
#include "app/gui/widgets/messages.h"
#include "link/text_ids.h"
#include "link/workspace.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QSignalBlocker>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>
#include <QUndoStack>
#include <QUrl>

#include <cstdio>
#include <iterator>
#include <system_error>

namespace zorvane {

namespace {

using Icons = QHash<QString, QImage>;

// A refresh that ends sooner (no service there, nothing new) shows no notice at all.
constexpr int kRefreshNoticeDelayMs = 250;

QString iconFile(const QString& name) {
    return QStringLiteral(":/icons/") + name;
}

// The pictures by name, read once each. (Their larger forms are read by the buttons that need
// them: on most screens none does.)
Icons readIcons(const QStringList& names) {
    Icons icons;
    for (const QString& name : names)
        icons.insert(name, QImage(iconFile(name), "PNG")); // named without a suffix
    return icons;
}

// The one list file a drag carries; empty for anything else.
QString droppedListFile(const QMimeData* data) {
    if (!data || !data->hasUrls() || data->urls().size() != 1)
        return {};
    const QUrl url = data->urls().constFirst();
    if (!url.isLocalFile())
        return {};
    const QString path = url.toLocalFile();
    return path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive) ? path : QString();
}

void setHeaders(QTableWidget* grid, const QStringList& headers) {
    grid->setUpdatesEnabled(false);
    grid->setHorizontalHeaderLabels(headers);
    grid->setUpdatesEnabled(true);
}

} // namespace

MainWindow::Options MainWindow::defaultOptions() {
    return {QCoreApplication::applicationDirPath(), link::workspaceFolder()};
}

MainWindow::MainWindow(Options options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)),
      gateway_(std::make_unique<GatewayClient>(options_.programFolder, options_.workspace,
                                               options_.demoDevice)),
      autosave_(std::make_unique<AutosaveStore>(options_.workspace)),
      autosaveWriter_(std::make_unique<AutosaveWriter>(*autosave_)),
      uiLanguage_(std::make_unique<UiLanguage>()),
      recentLists_(std::make_unique<RecentLists>(options_.workspace)),
      journal_(std::make_unique<DeviceJournal>(options_.workspace)) {
    setupUi(this);
    // Named before the window takes its smallest size, which holds the menu bar's height.
    relabelMenus();
    layout()->activate();
    // Pictures are decoded on the side while the window is set up and shown.
    QStringList pictures;
    for (const auto& [button, name] : iconNames())
        if (!pictures.contains(name))
            pictures << name;
    try {
        icons_ = std::async(std::launch::async, readIcons, pictures);
    } catch (const std::system_error&) {
        icons_ = std::async(std::launch::deferred, readIcons, pictures);
    }
    created_ = setUp();

    writeDialog_ = new DeviceWriteDialog(catalogue_, *gateway_, this);
    readDialog_ = new DeviceReadDialog(catalogue_, *gateway_, this);
    // The same read, for a comparison: its own title, the list left as it is.
    compareDialog_ = new DeviceReadDialog(catalogue_, *gateway_, this);
    compareDialog_->setObjectName(QStringLiteral("deviceCompareDialog"));
    comparisonWindow_ = new DeviceComparisonWindow(this);
    addStepDialog_ = new AddStepDialog(catalogue_, this);
    sessionDialog_ = new SessionDialog(catalogue_, this);
    journalWindow_ = new DeviceJournalWindow(catalogue_, *journal_, this);

    catalogueController_ = new CatalogueController(this, *this, catalogue_, db_, *addStepDialog_);
    compositionEditor_ = new CompositionEditor(this, *this, catalogue_, *catalogueController_);
    complexListEditor_ = new ComplexListEditor(this, *this, catalogue_, *compositionEditor_);
    listFiles_ = new ListFiles(this, *this, catalogue_, *complexListEditor_);
    complexArea_ = {compositionEditor_, complexListEditor_, listFiles_, catalogueController_};
    history_ = new EditHistory(complexArea_, this);
    deviceTransfer_ = new DeviceListTransfer(this, *this, *writeDialog_, *readDialog_,
                                             *compareDialog_, catalogue_, *complexListEditor_);
    // Named as the members that hold them, as the controls are.
    catalogueController_->setObjectName(QStringLiteral("catalogueController"));
    compositionEditor_->setObjectName(QStringLiteral("compositionEditor"));
    complexListEditor_->setObjectName(QStringLiteral("complexListEditor"));
    listFiles_->setObjectName(QStringLiteral("listFiles"));
    deviceTransfer_->setObjectName(QStringLiteral("deviceTransfer"));
    connect(languageBox, &QComboBox::currentIndexChanged, this,
            [this] { ui::guarded(this, [this] { changeLanguage(); }); });
    connect(sessionButton, &ui::ImageButton::clicked, this,
            [this] { ui::guarded(this, [this] { showSession(); }); });
    connectMenus();
    setAcceptDrops(true);
    refreshNotice_.setSingleShot(true);
    connect(&refreshNotice_, &QTimer::timeout, this, [this] { showCatalogueUpdate(true); });
    keepWorkSoon_.setSingleShot(true);
    connect(&keepWorkSoon_, &QTimer::timeout, this, &MainWindow::keepWorkNow);
    connect(autosaveWriter_.get(), &AutosaveWriter::failed, this, &MainWindow::tellKeepWorkFailed);
    if (created_)
        windowStateRestored_ = restoreWindowState();
}

MainWindow::~MainWindow() {
    finishKeepingWork();
    // The controls go before the object behind them: none of them tells of a change of focus or
    // of the history on their way out.
    disconnect(qApp, nullptr, this, nullptr);
    history_->disconnect(this);
}

void MainWindow::showTitle() {
    // So that nobody takes the demo for a device.
    const QString demo = options_.demoDevice ? tr(" — demo device") : QString();
    const QString program = QStringLiteral("ZORVANE v.") + kApplicationVersion;
    // "[*]" is where the mark of a changed list goes.
    const QString file = listFiles_ ? listFiles_->file() : QString();
    setWindowTitle(file.isEmpty()
                       ? program + QStringLiteral("[*]") + demo
                       : QFileInfo(file).fileName() + QStringLiteral("[*] — ") + program + demo);
    setWindowModified(history_ && history_->modified());
}

void MainWindow::connectMenus() {
    const auto on = [this](QAction* action, auto handler) {
        connect(action, &QAction::triggered, this,
                [this, handler] { ui::guarded(this, [handler] { handler(); }); });
    };
    on(newListAction, [this] { listFiles_->newList(); });
    on(openListAction, [this] { listFiles_->openList(); });
    on(saveListAction, [this] { listFiles_->saveList(); });
    on(saveListAsAction, [this] { listFiles_->saveListAs(); });
    on(sessionViewAction, [this] { showSession(); });
    on(printListAction, [this] { printList(); });
    on(quitAction, [this] { close(); });
    on(undoAction, [this] { history_->undo(); });
    on(redoAction, [this] { history_->redo(); });
    on(deleteRowAction, [this] { deleteSelectedRow(); });
    on(writeDeviceAction, [this] { deviceTransfer_->writeListToDevice(); });
    on(readDeviceAction, [this] { deviceTransfer_->readListFromDevice(); });
    on(compareDeviceAction, [this] { deviceTransfer_->compareWithDevice(); });
    on(deviceJournalAction, [this] { showDeviceJournal(); });
    on(firstDeviceAction, [this] { ui::showFirstDeviceChecklist(this); });
    on(problemReportAction, [this] { saveProblemReport(); });
    on(aboutAction, [this] { ui::showAbout(this); });
    connect(fileMenu, &QMenu::aboutToShow, this,
            [this] { recentListsMenu->setEnabled(!recentLists_->paths().isEmpty()); });
    connect(recentListsMenu, &QMenu::aboutToShow, this, &MainWindow::fillRecentLists);
    connect(editMenu, &QMenu::aboutToShow, complexListEditor_, &ComplexListEditor::markDivisor);

    connect(history_, &EditHistory::stateChanged, this, &MainWindow::showEditState);
    connect(qApp, &QApplication::focusChanged, this, &MainWindow::showEditState);
    connect(listFiles_, &ListFiles::edited, this, &MainWindow::showTitle);
    const auto remember = [this](const QString& path) {
        history_->markSaved();
        // Only a convenience: a list kept nowhere else is not worth a message.
        recentLists_->add(path);
    };
    connect(listFiles_, &ListFiles::opened, this, remember);
    connect(listFiles_, &ListFiles::saved, this, remember);
    // What the device held is no longer the list's file.
    connect(deviceTransfer_, &DeviceListTransfer::listRead, listFiles_, &ListFiles::forgetFile);
    connect(deviceTransfer_, &DeviceListTransfer::compared, comparisonWindow_,
            &DeviceComparisonWindow::showComparison);
    connect(deviceTransfer_, &DeviceListTransfer::operationEnded, this,
            &MainWindow::recordDeviceOperation);
    showEditState();
}

void MainWindow::showEditState() {
    undoAction->setEnabled(history_->canUndo());
    redoAction->setEnabled(history_->canRedo());
    const QUndoStack& stack = history_->stack();
    undoAction->setText(stack.canUndo() ? tr("Undo %1").arg(stack.undoText()) : tr("Undo"));
    redoAction->setText(stack.canRedo() ? tr("Redo %1").arg(stack.redoText()) : tr("Redo"));
    const QWidget* focus = QApplication::focusWidget();
    deleteRowAction->setEnabled(focus == compositionView || focus == complexListView);
    // What works on the list waits for one (their shortcuts too).
    const bool rows = complexListEditor_->list().rowCount() > 0;
    for (QAction* action :
         {saveListAction, saveListAsAction, sessionViewAction, printListAction, writeDeviceAction,
          divideByTwoAction, divideByThreeAction, moveComplexUpAction, moveComplexDownAction})
        action->setEnabled(rows);
    showTitle();
}

void MainWindow::deleteSelectedRow() {
    const QWidget* focus = QApplication::focusWidget();
    if (focus == compositionView)
        compositionEditor_->removeProgram();
    else if (focus == complexListView)
        complexListEditor_->removeSelectedComplex();
}

void MainWindow::fillRecentLists() {
    recentListsMenu->clear();
    const QStringList paths = recentLists_->paths();
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString& path = paths.at(i);
        // Numbered for the keyboard; the whole path, as the same name may sit in two folders.
        QAction* action = recentListsMenu->addAction(
            QStringLiteral("&%1  %2").arg(i < 9 ? QString::number(i + 1) : QStringLiteral("1&0"),
                                          QDir::toNativeSeparators(path)));
        connect(action, &QAction::triggered, this,
                [this, path] { ui::guarded(this, [&] { listFiles_->openFile(path); }); });
    }
}

void MainWindow::printList() {
    const std::vector<ComplexRow>& rows = complexListEditor_->list().rows();
    if (!rows.empty())
        sessionDialog_->print(rows);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!droppedListFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QString path = droppedListFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    // Opened once the drop has ended, so that the source is not kept waiting by a message.
    QMetaObject::invokeMethod(
        this, [this, path] { ui::guarded(this, [&] { listFiles_->openFile(path); }); },
        Qt::QueuedConnection);
}

bool MainWindow::setUp() {
    showTitle();
    const QString& workspace = options_.workspace;
    const auto fail = [this](const QString& message) {
        ui::showMessage(this, message);
        return false;
    };
    bool ok = true;
    QString detail;
    switch (const link::WorkspaceStatus status = link::prepareWorkspaceFolder(
                workspace, link::workspaceParentsMayBeCreated(), &detail)) {
    case link::WorkspaceStatus::Ready:
        if (const QString setAside =
                link::refusedEntriesText(workspace, link::setAsideUnsafeEntries(workspace));
            !setAside.isEmpty())
            pendingMessages_.emplace_back(setAside);
        break;
    case link::WorkspaceStatus::Link:
    case link::WorkspaceStatus::OpenToOthers:
        // Nothing is read from or written to a folder that someone else can swap.
        return fail(link::workspaceRefusedText(status, workspace, detail));
    case link::WorkspaceStatus::NotCreated:
        ui::showMessage(
            this, tr("Could not create the folder %1: %2.")
                      .arg(QDir::toNativeSeparators(workspace),
                           whyFolderNotCreated(workspace, link::workspaceParentsMayBeCreated())));
        ok = false;
        break;
    case link::WorkspaceStatus::OtherOwner:
        // Nothing is read from or written to another user's folder.
        return fail(tr("The folder %1 belongs to another user. Zorvane keeps its data only in a "
                       "folder of its own user.")
                        .arg(workspace));
    }
    const QString shipped = options_.programFolder + QLatin1Char('/') + kDatabaseFileName;
    if (QString why; !ensureDatabaseCopy(shipped, workspace + kDatabaseFileName, &why))
        return fail(tr("Could not copy the catalogue database %1 to %2: %3")
                        .arg(QDir::toNativeSeparators(shipped),
                             QDir::toNativeSeparators(workspace + kDatabaseFileName), why));
    if (!ok || !openDatabase())
        return false;

    // The window loads from the tables alone; the service is asked afterwards, on the side.
    sync_ = std::make_unique<CatalogueSync>(
        db_, catalogue_, workspace, CatalogueSync::Fetch{},
        [this](const UserMessage& message) { pendingMessages_.push_back(message); });
    // The largest tables are read on the side while the window is set up and shown.
    sync_->readAhead();
    serviceUrl_ = serviceBase(serviceUrl());
    wordCatalogueUpdate();
    // Started once the workspace is there to serve, so that no start-up that ends on an error
    // leaves a gateway behind.
    gateway_->startIfAbsent();
    return true;
}

bool MainWindow::openDatabase() {
    const QString file = options_.workspace + kDatabaseFileName;
    const QString shipped = options_.programFolder + QLatin1Char('/') + kDatabaseFileName;
    try {
        OpenedDatabase opened = openWorkspaceDatabase(file, shipped, QDate::currentDate());
        db_ = std::move(opened.db);
        recovery_ = std::move(opened.recovery);
    } catch (const std::exception& e) {
        ui::showMessage(this,
                        tr("The catalogue database %1 cannot be opened: %2")
                            .arg(QDir::toNativeSeparators(file), QString::fromUtf8(e.what())));
        return false;
    }
    // The quick check reads every page: only where it can find something new.
    const QDate today = QDate::currentDate();
    if (!recovery_ && integrityCheckDue(file, today)) {
        const auto check = [file, today] {
            QString problems = integrityProblems(file);
            if (problems.isEmpty())
                recordIntegrityChecked(file, today);
            return problems;
        };
        try {
            integrity_ = std::async(std::launch::async, check);
        } catch (const std::system_error&) {
            integrity_ = std::async(std::launch::deferred, check);
        }
    }
    return true;
}

void MainWindow::takeIntegrityCheck() {
    if (!integrity_.valid())
        return;
    const QString damage = integrity_.get();
    if (damage.isEmpty())
        return;
    sync_->dropReadAhead();
    recovery_ = reopenReplaced(db_, options_.workspace + kDatabaseFileName,
                               options_.programFolder + QLatin1Char('/') + kDatabaseFileName,
                               QDate::currentDate(), damage);
}

// Worded when the window is labelled, since a load begins by emptying the texts it shows in.
void MainWindow::wordCatalogueUpdate() {
    catalogueUpdateLabel->setText(tr("Updating the catalogue from %1 …").arg(serviceUrl_));
    catalogueUpdateProgress->setAccessibleName(catalogueUpdateLabel->text());
}

void MainWindow::showCatalogueUpdate(bool waiting) {
    catalogueUpdateLabel->setVisible(waiting);
    catalogueUpdateProgress->setVisible(waiting);
}

void MainWindow::showPendingMessages() {
    const auto messages = std::exchange(pendingMessages_, {});
    for (const UserMessage& message : messages)
        ui::showMessage(this, message.text, message.details);
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (showScheduled_)
        return;
    showScheduled_ = true;
    if (const QScreen* screen = this->screen(); screen && !windowStateRestored_)
        move(screen->availableGeometry().center() - rect().center());
    // Loading starts once the window is on screen, so the user sees it at once.
    QMetaObject::invokeMethod(this, &MainWindow::loadOnFirstShow, Qt::QueuedConnection);
}

void MainWindow::loadOnFirstShow() {
    if (!created_)
        return;
    bool ready = false;
    ui::guarded(this, [this, &ready] {
        loadIcons();
        catalogue_ = Catalogue{};
        {
            QGuiApplication::setOverrideCursor(Qt::BusyCursor);
            const auto restoreCursor =
                qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
            // What the showing left pending (the layout that gives the grids their widths) is
            // handled before the grids are filled, so their columns fit the widths they keep.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            takeIntegrityCheck();
            sync_->readLocalVersions();
        }
        // Tables that hold no catalogue may yet be filled by the refresh: it runs all the same.
        ready = true;
        loadCatalogue(0, false);
        catalogueShown_ = true;
    });
    // Told once the window is labelled, and also when the load failed: the file was replaced.
    if (recovery_) {
        ui::showMessage(this,
                        tr("The catalogue database was damaged (%1). It was set aside as \"%2\" "
                           "and replaced by the catalogue that came with the program; %3 of "
                           "your own programs were copied over.")
                            .arg(recovery_->damage, recovery_->setAsideAs)
                            .arg(recovery_->userPrograms));
        recovery_.reset();
    }
    if (catalogueShown_)
        restoreWork();
    formShown_ = true;
    Q_EMIT shown();
    // For a benchmark that times the whole launch: the tree is filled now.
    if (catalogueShown_ && qEnvironmentVariableIsSet("ZORVANE_REPORT_READY"))
        std::fputs("zorvane: ready\n", stderr);
    if (ready && isVisible()) {
        // Begun from the event loop once this showing has ended, so that the refresh's thread
        // and connection are no part of the way to a labelled window.
        QMetaObject::invokeMethod(this, &MainWindow::startRefresh, Qt::QueuedConnection);
    } else {
        refreshDone_ = true;
        Q_EMIT refreshed();
    }
}

void MainWindow::startRefresh() {
    if (!isVisible()) { // closed meanwhile
        refreshDone_ = true;
        Q_EMIT refreshed();
        return;
    }
    refresh_ = std::make_unique<CatalogueRefresh>(CatalogueRefresh::Settings{
        options_.workspace + kDatabaseFileName, options_.workspace, serviceUrl_,
        options_.serviceConnectTimeoutMs, options_.serviceTransferTimeoutMs});
    connect(refresh_.get(), &CatalogueRefresh::finished, this, &MainWindow::takeRefresh);
    refresh_->start();
    refreshNotice_.start(kRefreshNoticeDelayMs);
}

void MainWindow::takeRefresh() {
    refreshNotice_.stop();
    showCatalogueUpdate(false);
    RefreshResult result = refresh_->takeResult();
    ui::guarded(this, [this, &result] { showRefreshedCatalogue(result); });
    for (UserMessage& message : result.messages)
        pendingMessages_.push_back(std::move(message));
    showPendingMessages();
    if (catalogueShown_)
        ui::guarded(this, [this] { offerNewVersion(); });
    refreshDone_ = true;
    Q_EMIT refreshed();
}

// The refreshed catalogue takes the place of the one shown; what the user was doing stays: the
// tree's library, open categories and selection, the search, the names typed, the program
// being made, the composition and the list.
void MainWindow::showRefreshedCatalogue(RefreshResult& result) {
    if (!result.catalogue) {
        catalogue_.serviceVersions = std::move(result.serviceVersions);
        return;
    }
    const bool first = !catalogueShown_;
    const CatalogueController::TreeView view = catalogueController_->treeView();
    // The name boxes keep what the user typed; those that show the default name get the new
    // catalogue's.
    QLineEdit* const nameEdits[] = {complexNameEdit, programNameEdit, shortNameEdit};
    const char* const defaultNames[] = {texts::NewComplexName, texts::NewProgramName,
                                        texts::NewShortName};
    QStringList typed;
    for (size_t i = 0; i < std::size(nameEdits); ++i)
        typed << (nameEdits[i]->text() == uiText(catalogue_, QLatin1String(defaultNames[i]))
                      ? QString()
                      : nameEdits[i]->text());

    LoadOutcome outcome = std::move(result.outcome);
    if (first || result.catalogue->languageId == catalogue_.languageId) {
        if (!first)
            keepUserPrograms(*result.catalogue, catalogue_);
        catalogue_ = std::move(*result.catalogue);
    } else {
        // The user switched languages while the refresh ran: the tables hold what it brought,
        // and are read in the window's language.
        OrderedMap<QString> versions = std::move(result.catalogue->serviceVersions);
        result.catalogue.reset();
        catalogue_ = Catalogue{};
        catalogue_.serviceVersions = std::move(versions);
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        const auto restoreCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
        outcome = sync_->load(languageIndex_, false);
    }
    fillBoxes(outcome);
    catalogueController_->showAgain(view);
    relabel();
    for (size_t i = 0; i < std::size(nameEdits); ++i)
        if (!typed[qsizetype(i)].isEmpty())
            nameEdits[i]->setText(typed[qsizetype(i)]);
    deviceTransfer_->refreshGauge();
    compositionEditor_->relabel();
    complexListEditor_->retime();
    catalogueShown_ = true;
    if (first)
        restoreWork();
}

void MainWindow::restoreWork() {
    bool modified = false;
    try {
        if (const std::optional<WorkInProgress> work = autosave_->load()) {
            complexArea_.restore(*work);
            modified = work->listModified;
            if (!work->notice.isEmpty())
                ui::showMessage(this, work->notice);
        }
    } catch (const std::exception& e) {
        autosave_->setAside();
        ui::showMessage(
            this, tr("The work of the last session could not be restored; its file was set "
                     "aside: %1")
                      .arg(tr("%1 (%2)").arg(QString::fromUtf8(e.what()),
                                             QDir::toNativeSeparators(
                                                 autosave_->path() + QStringLiteral(".damaged")))));
    }
    // Undo goes back no further than the work as it came back.
    history_->start(modified);
    // From now on every change is kept.
    connect(history_, &EditHistory::modifiedChanged, this, &MainWindow::keepWork,
            Qt::UniqueConnection);
    connect(compositionEditor_, &CompositionEditor::edited, this, &MainWindow::keepWork,
            Qt::UniqueConnection);
    connect(complexListEditor_, &ComplexListEditor::edited, this, &MainWindow::keepWork,
            Qt::UniqueConnection);
    connect(listFiles_, &ListFiles::edited, this, &MainWindow::keepWork, Qt::UniqueConnection);
    connect(catalogueController_, &CatalogueController::edited, this, &MainWindow::keepWork,
            Qt::UniqueConnection);
    keepWork();
}

void MainWindow::keepWork() {
    if (!keepWorkSoon_.isActive())
        keepWorkSoon_.start(0);
}

void MainWindow::keepWorkNow() {
    keepWorkSoon_.stop();
    try {
        WorkInProgress work = complexArea_.workInProgress();
        work.listModified = history_->modified();
        autosaveWriter_->submit(std::move(work));
    } catch (const std::exception& e) {
        tellKeepWorkFailed(QString::fromUtf8(e.what()));
    }
}

void MainWindow::finishKeepingWork() {
    if (keepWorkSoon_.isActive())
        keepWorkNow();
    autosaveWriter_->flush();
}

void MainWindow::tellKeepWorkFailed(const QString& why) {
    // Told once: the same failure would come back at every key.
    if (keepWorkFailed_)
        return;
    keepWorkFailed_ = true;
    ui::showMessage(this,
                    tr("Your work in progress could not be kept in the workspace: %1").arg(why));
}

std::vector<std::pair<ui::ImageButton*, QString>> MainWindow::iconNames() const {
    const std::pair<ui::ImageButton*, const char*> icons[] = {
        {moveProgramUpButton, "up"},      {moveProgramDownButton, "down"},
        {compositionIcon, "new2"},        {removeProgramButton, "delete"},
        {openListButton, "new1"},         {editComplexButton, "edit"},
        {removeComplexButton, "delete"},  {addProgramButton, "arrowRight"},
        {addComplexButton, "arrowRight"}, {saveProgramButton, "arrowTop"},
        {moveStepUpButton, "up"},         {moveStepDownButton, "down"},
        {addStepButton, "add"},           {removeStepButton, "delete"},
        {saveListButton, "save"},         {writeDeviceButton, "run"},
        {readDeviceButton, "download"},   {sessionButton, "session"},
    };
    std::vector<std::pair<ui::ImageButton*, QString>> out;
    for (const auto& [button, name] : icons)
        out.emplace_back(button, QLatin1String(name));
    return out;
}

void MainWindow::loadIcons() {
    const Icons icons = icons_.get();
    for (const auto& [button, name] : iconNames()) {
        const QImage picture = icons.value(name);
        if (picture.isNull())
            throw std::runtime_error("Resource " + name.toStdString() + " not found");
        button->setPicture(picture, iconFile(name + QStringLiteral("@2x")));
    }
}

void MainWindow::loadCatalogue(int languageIndex, bool languageSwitch) {
    descriptionEdit->clear();
    detailsView->clear();
    stepsGrid->setRowCount(0);

    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    LoadOutcome outcome;
    try {
        outcome = sync_->load(languageIndex, languageSwitch);
    } catch (...) {
        QGuiApplication::restoreOverrideCursor();
        showPendingMessages();
        throw;
    }
    QGuiApplication::restoreOverrideCursor();

    fillBoxes(outcome);
    libraryBox->setCurrentIndex(0); // its change handler builds the tree of the first library
    relabel();
    deviceTransfer_->refreshGauge();
    showPendingMessages();
}

// The language and library boxes as a load left them, no library chosen yet.
void MainWindow::fillBoxes(const LoadOutcome& outcome) {
    // The boxes are changed with their handlers kept quiet, as no switch is wanted here.
    languageBox->setEnabled(false);
    if (outcome.languageBox) {
        const QSignalBlocker block(languageBox);
        languageBox->clear();
        languageBox->addItems(*outcome.languageBox);
    }
    languageBox->setCurrentIndex(outcome.languageIndex);
    languageBox->setEnabled(true);
    languageIndex_ = outcome.languageIndex;

    {
        const QSignalBlocker block(libraryBox);
        libraryBox->clear();
        libraryBox->addItems(outcome.libraryBox);
        libraryBox->setCurrentIndex(-1);
    }
    catalogueController_->catalogueReloaded();
}

void MainWindow::changeLanguage() {
    if (!languageBox->isEnabled())
        return;
    const int index = languageBox->currentIndex();
    if (index < 0 || index >= catalogue_.languages.size())
        return;
    try {
        writeLangFile(options_.workspace, catalogue_.languages.at(index).first);
    } catch (const std::exception& e) {
        // The language stays as it was, and so does the box.
        languageBox->setEnabled(false);
        languageBox->setCurrentIndex(languageIndex_);
        languageBox->setEnabled(true);
        throw std::runtime_error(tr("The language choice could not be saved: %1")
                                     .arg(QString::fromUtf8(e.what()))
                                     .toStdString());
    }
    // The load refills the library box (no search entry) and shows the first library.
    loadCatalogue(index, true);
    searchEdit->clear();
    compositionEditor_->relabel();
    complexListEditor_->retime();
}

void MainWindow::offerNewVersion() {
    if (!sync_->newVersionAnnounced())
        return;
    NewVersionDialog prompt(catalogue_, this);
    prompt.setDownloadUrl(QUrl(QStringLiteral(ZORVANE_DEFAULT_DOWNLOAD_URL)));
    connect(&prompt, &NewVersionDialog::downloadChosen, this, [this] {
        // Closing happens once the prompt's modal loop has ended.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    });
    ui::runModal(&prompt);
}

void MainWindow::saveProblemReport() {
    // The work in progress as it stands, should the user choose to send it.
    finishKeepingWork();
    ReportSources sources;
    sources.workspace = options_.workspace;
    sources.localVersions = catalogue_.localVersions;
    sources.serviceVersions = catalogue_.serviceVersions;
    sources.listFile = listFiles_->file();
    ui::saveProblemReport(this, sources);
}

void MainWindow::recordDeviceOperation(JournalEntry entry) {
    if (entry.operation != JournalEntry::Operation::Read)
        entry.listFile = QFileInfo(listFiles_->file()).fileName();
    const bool recorded = journal_->record(entry);
    tellJournalSetAside();
    // Told once: every further operation would fail the same way, and none is held up by it.
    if (!recorded && !journalFailureTold_) {
        journalFailureTold_ = true;
        ui::showMessage(this,
                        tr("The device journal %1 cannot be written, so this and further "
                           "device operations are not recorded: %2")
                            .arg(QDir::toNativeSeparators(journal_->path()), journal_->problem()));
    }
}

void MainWindow::tellJournalSetAside() {
    if (const auto setAside = journal_->takeSetAside())
        ui::showMessage(this, tr("The device journal was damaged (%1). It was set aside as \"%2\" "
                                 "and a new one begun.")
                                  .arg(setAside->damage, setAside->name));
}

void MainWindow::showDeviceJournal() {
    journalWindow_->show();
    journalWindow_->raise();
    journalWindow_->activateWindow();
    tellJournalSetAside();
}

void MainWindow::showSession() {
    const std::vector<ComplexRow>& rows = complexListEditor_->list().rows();
    if (!rows.empty())
        sessionDialog_->showSession(rows, complexListEditor_->currentRow());
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A refresh under way is given up: its transaction rolled back, nothing shown. (The object
    // stays: this may run inside its `finished`, from a message shown there.)
    if (refresh_)
        refresh_->stop();
    refreshNotice_.stop();
    if (created_)
        keepWindowState();
    // The last state is on disk before the window is gone.
    finishKeepingWork();
    gateway_->close();
    QWidget::closeEvent(event);
}

namespace {

// The grids whose column widths are kept, under the names they are kept by.
std::vector<QTableView*> keptGrids(const MainWindowUi& ui) {
    return {ui.compositionView, ui.complexListView, ui.stepsGrid};
}

} // namespace

QString MainWindow::windowStateFile() const {
    return options_.workspace + QStringLiteral("window.ini");
}

bool MainWindow::restoreWindowState() {
    const QSettings settings(link::entryPath(windowStateFile()), QSettings::IniFormat);
    for (QTableView* grid : keptGrids(*this)) {
        const QStringList widths =
            settings.value(QStringLiteral("columns/") + grid->objectName()).toStringList();
        QHeaderView* header = grid->horizontalHeader();
        for (int c = 0; c < std::min(int(widths.size()), header->count()); ++c) {
            bool ok = false;
            const int width = widths.at(c).toInt(&ok);
            // The column that takes the rest keeps doing so.
            if (ok && width > 0 && header->sectionResizeMode(c) == QHeaderView::Interactive)
                header->resizeSection(c, width);
        }
    }
    return restoreGeometry(settings.value(QStringLiteral("window/geometry")).toByteArray());
}

// Kept when the window closes; a window that could not keep it opens as designed next time.
void MainWindow::keepWindowState() const {
    QSettings settings(link::entryPath(windowStateFile()), QSettings::IniFormat);
    settings.setValue(QStringLiteral("window/geometry"), saveGeometry());
    for (const QTableView* grid : keptGrids(*this)) {
        QStringList widths;
        for (int c = 0; c < grid->horizontalHeader()->count(); ++c)
            widths << QString::number(grid->columnWidth(c));
        settings.setValue(QStringLiteral("columns/") + grid->objectName(), widths);
    }
    settings.sync();
}

void MainWindow::relabel() {
    // The program's own texts (and Qt's, and the numbers' convention) follow the catalogue's
    // language too.
    uiLanguage_->use(catalogue_.languageId);
    showTitle();
    const auto t = [this](const char* id) { return uiText(catalogue_, QLatin1String(id)); };
    // The window's layout sizes the captions to their texts.
    const auto setLabel = [](QLabel* label, const QString& text) { label->setText(text); };
    setLabel(libraryLabel, t(texts::LibraryLabel));
    setLabel(searchLabel, t(texts::SearchLabel));
    setLabel(compositionLabel, t(texts::CompositionLabel));
    compositionEditor_->relabelHeaders();
    complexListEditor_->relabelHeaders();
    setLabel(complexNameLabel, t(texts::ComplexNameLabel));
    setLabel(programNameLabel, t(texts::ProgramNameLabel));
    setLabel(shortNameLabel, t(texts::ShortNameLabel));
    setLabel(descriptionLabel, t(texts::DescriptionLabel));
    programEditorLabel->setText(t(texts::ProgramEditorLabel));
    setLabel(categoryLabel, t(texts::CategoryLabel));
    setHeaders(stepsGrid,
               {t(texts::NumberColumn), t(texts::FrequencyColumn), t(texts::SecondsColumn)});
    setLabel(detailsLabel, t(texts::DetailsLabel));
    setLabel(languageLabel, t(texts::LanguageLabel));
    complexNameEdit->setText(t(texts::NewComplexName));
    programNameEdit->setText(t(texts::NewProgramName));
    shortNameEdit->setText(t(texts::NewShortName));
    categoryBox->clear();
    categoryBox->addItem(t(texts::UserCategory));
    categoryBox->setCurrentIndex(0);
    editComplexAction->setText(t(texts::EditComplex));
    removeComplexAction->setText(t(texts::DeleteComplex));
    divideByTwoAction->setText(t(texts::DivideByTwo));
    divideByThreeAction->setText(t(texts::DivideByThree));
    moveComplexUpAction->setText(t(texts::MoveUp));
    moveComplexDownAction->setText(t(texts::MoveDown));
    addStepDialog_->relabel();
    writeDialog_->setWindowTitle(t(texts::DeviceTransferTitle));
    sessionButton->setToolTip(sessionText(SessionText::ButtonTip));
    struct Tip {
        ui::ImageButton* button;
        const char* english;
    };
    const Tip tips[] = {
        {openListButton, QT_TR_NOOP("Open a list")},
        {saveListButton, QT_TR_NOOP("Save the list")},
        {addProgramButton, QT_TR_NOOP("Add the selected program to the complex")},
        {moveProgramUpButton, QT_TR_NOOP("Move the program up")},
        {moveProgramDownButton, QT_TR_NOOP("Move the program down")},
        {removeProgramButton, QT_TR_NOOP("Remove the program from the complex")},
        {addComplexButton, QT_TR_NOOP("Add the complex to the list")},
        {editComplexButton, QT_TR_NOOP("Edit the selected complex")},
        {removeComplexButton, QT_TR_NOOP("Delete the selected complex")},
        {saveProgramButton, QT_TR_NOOP("Save as your own program")},
        {moveStepUpButton, QT_TR_NOOP("Move the frequency up")},
        {moveStepDownButton, QT_TR_NOOP("Move the frequency down")},
        {addStepButton, QT_TR_NOOP("Add a frequency")},
        {removeStepButton, QT_TR_NOOP("Delete the frequency")},
    };
    for (const Tip& tip : tips)
        tip.button->setToolTip(tr(tip.english));
    readDialog_->setWindowTitle(t(texts::DeviceTransferTitle));
    compareDialog_->setWindowTitle(tr("Compare with device"));
    journalWindow_->relabel();
    wordCatalogueUpdate();
    relabelMenus();
    nameForScreenReaders();
}

void MainWindow::nameForScreenReaders() {
    // A control with a caption is named by it; the buttons are named by their tooltips
    // (ui::ImageButton), the gauge by its own.
    for (const QLabel* label : findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        if (label->buddy())
            label->buddy()->setAccessibleName(label->text());
    catalogueTree->setAccessibleName(tr("Programs"));
    complexListView->setAccessibleName(tr("List of complexes"));
    stepsGrid->setAccessibleName(tr("Frequencies of your own program"));
    // Its tooltip is a sentence; its name is the view it opens.
    sessionButton->setAccessibleName(sessionText(SessionText::Title));
}

void MainWindow::relabelMenus() {
    fileMenu->setTitle(tr("&File"));
    newListAction->setText(tr("&New list"));
    openListAction->setText(tr("&Open…"));
    recentListsMenu->setTitle(tr("Open &recent"));
    saveListAction->setText(tr("&Save"));
    saveListAsAction->setText(tr("Save &as…"));
    sessionViewAction->setText(tr("Session &view…"));
    printListAction->setText(tr("&Print / PDF…"));
    quitAction->setText(tr("&Quit"));
    editMenu->setTitle(tr("&Edit"));
    deleteRowAction->setText(tr("&Delete"));
    deviceMenu->setTitle(tr("&Device"));
    writeDeviceAction->setText(tr("&Write list to device"));
    readDeviceAction->setText(tr("&Read list from device"));
    compareDeviceAction->setText(tr("&Compare with device"));
    deviceJournalAction->setText(tr("Device &journal"));
    helpMenu->setTitle(tr("&Help"));
    firstDeviceAction->setText(tr("&First device checklist"));
    problemReportAction->setText(tr("Save a &problem report…"));
    aboutAction->setText(tr("&About Zorvane"));
    if (history_)
        showEditState();
}

} // namespace zorvane
