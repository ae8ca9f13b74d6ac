/*
 * Builds the main window as a fixed-size form of absolutely placed controls, then prepares the
 * gateway, workspace, database and catalogue sync. The constructor builds the controls first, then
 * the catalogue controller and complex editor, then runs setUp, whose result becomes created().
 * The first show queues loadOnFirstShow. It loads the button pictures, reads the catalogue
 * versions, fills the boxes through loadCatalogue, offers a new version and then emits shown.
 * Changing the language box rewrites the language file and reloads the catalogue, and every close
 * event asks the gateway to close.
 */
#include "app/main_window.h"

#include "app/catalogue/catalogue_controller.h"
#include "app/catalogue/add_step_dialog.h"
#include "app/complex/complex_editor.h"
#include "app/device/device_write_dialog.h"
#include "app/device/device_read_dialog.h"
#include "app/schema.h"
#include "app/sync/catalogue_sync.h"
#include "app/sync/service_client.h"
#include "app/sync/new_version_dialog.h"
#include "app/texts/lang_file.h"
#include "app/texts/text_catalogue.h"
#include "app/ui/image_button.h"
#include "app/ui/messages.h"
#include "app/ui/widgets.h"
#include "app/workspace_setup.h"
#include "link/presence.h"
#include "link/workspace.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>
#include <QUrl>

namespace zorvane {

namespace {

using ui::place;

// Captions sit just above the control they name and grow with their text.
QLabel* caption(QWidget* parent, const char* name, const QString& text, QWidget* control) {
    // The label goes at the control's x and 18 pixels above its y, so languageBox at (800, 24)
    // gets its caption at (800, 6); adjustSize makes the width fit the text.
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->move(control->x(), control->y() - 18);
    label->adjustSize();
    return label;
}

void setHeaders(QTableWidget* grid, const QStringList& headers) {
    // Updates are switched off so the new header labels are painted once, not section by section.
    grid->setUpdatesEnabled(false);
    grid->setHorizontalHeaderLabels(headers);
    grid->setUpdatesEnabled(true);
}

} // namespace

MainWindow::Options MainWindow::defaultOptions() {
    // The program folder is the running binary's folder, which is where setUp looks for Gateway
    // and the shipped database.
    return {QCoreApplication::applicationDirPath(), link::workspaceFolder()};
}

MainWindow::MainWindow(Options options, QWidget* parent) : QWidget(parent), options_(std::move(options)) {
    // The controls must exist before the controller and editor are constructed with the window.
    buildControls();
    catalogueController_ = new CatalogueController(*this);
    complexEditor_ = new ComplexEditor(*this);
    connect(writeDeviceButton, &ui::ImageButton::clicked, this, &MainWindow::writeListToDevice);
    connect(readDeviceButton, &ui::ImageButton::clicked, this, &MainWindow::readListFromDevice);
    // changeLanguage can throw (it does when the language file cannot be written), so it runs
    // through ui::guarded.
    connect(languageBox, &QComboBox::currentIndexChanged, this,
            [this] { ui::guarded(this, [this] { changeLanguage(); }); });
    // created_ is checked by loadOnFirstShow, which loads nothing when setUp failed.
    created_ = setUp();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildControls() {
    setObjectName(QStringLiteral("mainWindow"));
    // The flags leave out a maximize button, which fits the fixed size set next.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // Every control below is placed in absolute pixels inside this 969×708 area.
    setFixedSize(969, 708);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xCF, 0xE6, 0xF6));
    setPalette(pal);
    setAutoFillBackground(true);
    // setUp appends kApplicationVersion to this title.
    setWindowTitle(QStringLiteral("ZORVANE v."));
    setWindowIcon(QIcon(QStringLiteral(":/icons/zorvane")));

    languageBox = place<QComboBox>(this, "languageBox", 800, 24, 161, 22);
    languageLabel = caption(this, "languageLabel", QStringLiteral("Язык"), languageBox);
    libraryBox = place<QComboBox>(this, "libraryBox", 8, 77, 177, 22);
    libraryLabel = caption(this, "libraryLabel", QStringLiteral("Выбор программ"), libraryBox);
    searchEdit = place<QLineEdit>(this, "searchEdit", 8, 120, 329, 22);
    searchLabel = caption(this, "searchLabel", QStringLiteral("Поиск"), searchEdit);
    catalogueTree = place<QTreeWidget>(this, "catalogueTree", 8, 144, 329, 313);
    catalogueTree->setHeaderHidden(true);
    catalogueTree->setColumnCount(1);
    catalogueTree->setUniformRowHeights(true);
    catalogueTree->setExpandsOnDoubleClick(false);

    addProgramButton = place<ui::ImageButton>(this, "addProgramButton", 344, 272, 41, 41);
    compositionView = place<QTableView>(this, "compositionView", 392, 88, 257, 369); // set up by the complex editor
    compositionLabel = caption(this, "compositionLabel", QStringLiteral("Состав комплекса"), compositionView);
    // This overrides the caption's default place, which would be 18 above the view at y 70.
    compositionLabel->move(392, 60);
    moveProgramUpButton = place<ui::ImageButton>(this, "moveProgramUpButton", 520, 53, 33, 33);
    moveProgramDownButton = place<ui::ImageButton>(this, "moveProgramDownButton", 552, 53, 33, 33);
    compositionIcon = place<ui::ImageButton>(this, "compositionIcon", 584, 53, 33, 33);
    // This button only shows a picture, as a marker beside the composition buttons.
    compositionIcon->setClickable(false);
    removeProgramButton = place<ui::ImageButton>(this, "removeProgramButton", 616, 53, 33, 33);
    compositionTimeLabel = place<QLabel>(this, "compositionTimeLabel", 520, 460, 128, 17);
    compositionTimeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    addComplexButton = place<ui::ImageButton>(this, "addComplexButton", 656, 264, 41, 41);
    complexNameEdit = place<QLineEdit>(this, "complexNameEdit", 704, 88, 257, 22);
    complexNameLabel = caption(this, "complexNameLabel", QStringLiteral("Название комплекса"), complexNameEdit);
    complexNameLabel->move(704, 60);
    openListButton = place<ui::ImageButton>(this, "openListButton", 840, 52, 33, 33);
    editComplexButton = place<ui::ImageButton>(this, "editComplexButton", 896, 52, 33, 33);
    removeComplexButton = place<ui::ImageButton>(this, "removeComplexButton", 928, 52, 33, 33);
    complexListView = place<QTableView>(this, "complexListView", 704, 112, 256, 345); // and this one
    totalTimeLabel = place<QLabel>(this, "totalTimeLabel", 832, 460, 128, 17);
    totalTimeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    complexMenu = new QMenu(this);
    complexMenu->setObjectName(QStringLiteral("complexMenu"));
    const auto menuItem = [this](const char* name) {
        // Items start with empty text; relabel gives them their texts from the catalogue.
        QAction* action = complexMenu->addAction(QString());
        action->setObjectName(QLatin1String(name));
        return action;
    };
    editComplexAction = menuItem("editComplexAction");
    removeComplexAction = menuItem("removeComplexAction");
    divideByTwoAction = menuItem("divideByTwoAction");
    divideByThreeAction = menuItem("divideByThreeAction");
    moveComplexUpAction = menuItem("moveComplexUpAction");
    moveComplexDownAction = menuItem("moveComplexDownAction");

    saveListButton = place<ui::ImageButton>(this, "saveListButton", 800, 480, 50, 50);
    readDeviceButton = place<ui::ImageButton>(this, "readDeviceButton", 856, 480, 50, 50);
    writeDeviceButton = place<ui::ImageButton>(this, "writeDeviceButton", 912, 480, 50, 50);

    programEditorLabel = place<QLabel>(this, "programEditorLabel", 392, 480, 257, 33);
    programEditorLabel->setFont(QFont(QStringLiteral("Tahoma"), 15));
    saveProgramButton = place<ui::ImageButton>(this, "saveProgramButton", 152, 472, 41, 41);
    programNameEdit = place<QLineEdit>(this, "programNameEdit", 8, 544, 161, 22);
    shortNameEdit = place<QLineEdit>(this, "shortNameEdit", 176, 544, 161, 22);
    programNameLabel = caption(this, "programNameLabel", QStringLiteral("Название"), programNameEdit);
    shortNameLabel = caption(this, "shortNameLabel", QStringLiteral("Краткое название"), shortNameEdit);
    descriptionEdit = place<QPlainTextEdit>(this, "descriptionEdit", 8, 584, 329, 113);
    descriptionLabel = caption(this, "descriptionLabel", QStringLiteral("Описание"), descriptionEdit);
    categoryBox = place<QComboBox>(this, "categoryBox", 392, 544, 113, 22);
    categoryLabel = caption(this, "categoryLabel", QStringLiteral("Категория"), categoryBox);
    moveStepUpButton = place<ui::ImageButton>(this, "moveStepUpButton", 512, 532, 33, 33);
    moveStepDownButton = place<ui::ImageButton>(this, "moveStepDownButton", 544, 532, 33, 33);
    addStepButton = place<ui::ImageButton>(this, "addStepButton", 584, 532, 33, 33);
    removeStepButton = place<ui::ImageButton>(this, "removeStepButton", 616, 532, 33, 33);
    stepsGrid = place<QTableWidget>(this, "stepsGrid", 392, 568, 257, 129);
    stepsGrid->setColumnCount(3);
    stepsGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    stepsGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    stepsGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    stepsGrid->verticalHeader()->setVisible(false);
    stepsGrid->verticalHeader()->setDefaultSectionSize(22);
    stepsGrid->setColumnWidth(0, 40);
    stepsGrid->setColumnWidth(1, 110);
    stepsGrid->horizontalHeader()->setStretchLastSection(true);
    detailsView = place<QPlainTextEdit>(this, "detailsView", 704, 568, 257, 129);
    detailsView->setReadOnly(true);
    detailsLabel = caption(this, "detailsLabel", QStringLiteral("Информация о программе"), detailsView);
}

// A failed workspace folder does not stop the database copy from being tried, so both messages can
// appear before setUp returns false; a failed copy returns at once.
bool MainWindow::setUp() {
    // The gateway is found through its presence channel and started from our own folder.
    if (!link::gatewayPresent(options_.workspace))
        QProcess::startDetached(options_.programFolder + QStringLiteral("/Gateway"), {});

    // The version is appended once here, to the base title set in buildControls.
    setWindowTitle(windowTitle() + kApplicationVersion);

    workspace_ = options_.workspace;
    bool ok = true;
    if (!ensureWorkspaceFolder(workspace_)) {
        ui::showMessage(this, QStringLiteral("Could not create ") + workspace_);
        ok = false;
    }
    if (!ensureDatabaseCopy(options_.programFolder + QLatin1Char('/') + kDatabaseFileName,
                            workspace_ + kDatabaseFileName)) {
        ui::showMessage(this, QStringLiteral("Could not create base"));
        return false;
    }
    if (!ok)
        return false;
    try {
        // An exception from opening the database or creating its missing tables is shown to the
        // user, and the window counts as not created.
        db_ = Database(workspace_ + kDatabaseFileName);
        createMissingTables(db_);
    } catch (const std::exception& e) {
        ui::showMessage(this, QString::fromUtf8(e.what()));
        return false;
    }

    // service_ must be set before sync_ makes any request, because the fetch callback reads
    // service_ only when it is called.
    service_ = std::make_unique<ServiceClient>();
    sync_ = std::make_unique<CatalogueSync>(
        db_, catalogue_, workspace_, [this](const QString& path) { return service_->get(path); },
        [this](const QString& message) { ui::showMessage(this, message); });
    return true;
}

// These are raw pointers that the defaulted destructor does not delete; until this call they are
// null, and relabel skips them.
void MainWindow::setDialogs(NewVersionDialog* update, DeviceWriteDialog* writeDialog, DeviceReadDialog* readDialog,
                        AddStepDialog* addStep) {
    updateForm_ = update;
    writeDialog_ = writeDialog;
    readDialog_ = readDialog;
    addStepDialog_ = addStep;
    catalogueController_->setForm7(addStep);
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // showScheduled_ makes the centering and loading happen on the first show only; later shows,
    // such as a raise from a second start, just show the window.
    if (showScheduled_)
        return;
    showScheduled_ = true;
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    // Loading starts once the window is on screen, so the user sees it at once.
    QMetaObject::invokeMethod(this, &MainWindow::loadOnFirstShow, Qt::QueuedConnection);
}

void MainWindow::loadIcon(ui::ImageButton* image, const QString& resourceName) {
    const QImage picture(QStringLiteral(":/icons/") + resourceName);
    // A missing picture is an error, not a blank button; in loadOnFirstShow the throw lands in
    // ui::guarded.
    if (picture.isNull())
        throw std::runtime_error("Resource " + resourceName.toStdString() + " not found");
    image->setPicture(picture);
}

void MainWindow::loadOnFirstShow() {
    // Without a database there is nothing to load, so formShown_ stays false and shown() is never
    // emitted.
    if (!created_)
        return;
    ui::guarded(this, [this] {
        // Resource names are the suffixes after ":/icons/"; one picture can serve several buttons,
        // as "delete" does three times.
        const std::pair<ui::ImageButton*, const char*> icons[] = {
            {moveProgramUpButton, "up"},       {moveProgramDownButton, "down"},       {compositionIcon, "new2"},
            {removeProgramButton, "delete"},   {openListButton, "new1"},      {editComplexButton, "edit"},
            {removeComplexButton, "delete"},  {addProgramButton, "arrowRight"}, {addComplexButton, "arrowRight"},
            {saveProgramButton, "arrowTop"}, {moveStepUpButton, "up"},        {moveStepDownButton, "down"},
            {addStepButton, "add"},     {removeStepButton, "delete"},    {saveListButton, "save"},
            {writeDeviceButton, "run"},     {readDeviceButton, "download"},
        };
        for (const auto& [image, resource] : icons)
            loadIcon(image, QLatin1String(resource));

        // The catalogue is emptied before the versions are read into it again.
        catalogue_ = Catalogue{};
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        // The busy cursor is restored on both the normal path and the error path, and the
        // exception is rethrown to ui::guarded.
        try {
            sync_->readVersions();
        } catch (...) {
            QGuiApplication::restoreOverrideCursor();
            throw;
        }
        QGuiApplication::restoreOverrideCursor();
        // The first load uses language position 0 and is not a language change.
        loadCatalogue(0, false);
        offerNewVersion();
    });
    // These run once ui::guarded has returned.
    formShown_ = true;
    Q_EMIT shown();
}

void MainWindow::loadCatalogue(int languageIndex, bool changeLang) {
    // The program editor fields are cleared because their content belonged to the catalogue being
    // replaced.
    descriptionEdit->clear();
    detailsView->clear();
    stepsGrid->setRowCount(0);

    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    LoadOutcome outcome;
    try {
        outcome = sync_->load(languageIndex, changeLang);
    } catch (...) {
        QGuiApplication::restoreOverrideCursor();
        throw;
    }
    QGuiApplication::restoreOverrideCursor();

    // The boxes are changed with their handlers kept quiet, as no switch is wanted here.
    languageBox->setEnabled(false);
    // The language list is refilled only when the load supplies one, but the current position is
    // set every time.
    if (outcome.languageBox) {
        const QSignalBlocker block(languageBox);
        languageBox->clear();
        languageBox->addItems(*outcome.languageBox);
    }
    languageBox->setCurrentIndex(outcome.languageIndex);
    languageBox->setEnabled(true);
    // This position is what changeLanguage restores when saving a new choice fails.
    languageIndex_ = outcome.languageIndex;

    {
        const QSignalBlocker block(libraryBox);
        libraryBox->clear();
        libraryBox->addItems(outcome.libraryBox);
        // Setting -1 first makes the later setCurrentIndex(0) a real change, so its handler runs
        // even when the box was already at 0.
        libraryBox->setCurrentIndex(-1);
    }
    // The controller is told of the new catalogue before the library box's change handler builds
    // the tree.
    catalogueController_->catalogueReloaded();
    libraryBox->setCurrentIndex(0); // its change handler builds the tree of the first library
    // Labels are set after the load because their texts come from the catalogue just loaded.
    relabel();
}

void MainWindow::changeLanguage() {
    if (!languageBox->isEnabled())
        return;
    const int index = languageBox->currentIndex();
    // The index is -1 while the box is empty; one past the catalogue's languages is ignored as
    // well.
    if (index < 0 || index >= catalogue_.languages.size())
        return;
    try {
        // The choice is saved to the workspace before any reload, so a failure leaves both the
        // catalogue and the box unchanged.
        writeLangFile(workspace_, catalogue_.languages.at(index).first);
    } catch (const std::exception& e) {
        // The language stays as it was, and so does the box.
        languageBox->setEnabled(false);
        // The box is disabled again so that putting back the old position does not call this
        // method recursively.
        languageBox->setCurrentIndex(languageIndex_);
        languageBox->setEnabled(true);
        QString text = uiText(QStringLiteral("40008"));
        // A result equal to the id counts as no text found, and the English message is used
        // instead.
        if (text == QLatin1String("40008"))
            text = QStringLiteral("The language choice could not be saved: %1");
        throw std::runtime_error(text.arg(QString::fromUtf8(e.what())).toStdString());
    }
    // The load refills the library box (no search entry) and shows the first library.
    loadCatalogue(index, true);
    // The search is cleared so its old text does not stand beside the newly loaded first library.
    searchEdit->clear();
    // The complex editor's labels and times are refreshed after the new catalogue is in place.
    complexEditor_->relabelComposition();
    complexEditor_->retimeList();
}

void MainWindow::offerNewVersion() {
    // Nothing is shown unless the sync reported a newer version.
    if (!sync_->newVersionAnnounced())
        return;
    NewVersionDialog prompt(nullptr, this);
    prompt.setDownloadUrl(QUrl(QStringLiteral(ZORVANE_DEFAULT_DOWNLOAD_URL)));
    // Choosing the download closes the window, and with it the gateway, once the modal prompt has
    // returned.
    connect(&prompt, &NewVersionDialog::downloadChosen, this, [this] {
        // Closing happens once the prompt's modal loop has ended.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    });
    ui::runModal(&prompt);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Every close event asks the gateway to close, whether the user or a termination signal
    // started it.
    stopGateway();
    QWidget::closeEvent(event);
}

void MainWindow::stopGateway() {
    link::closeGateway(options_.workspace);
}

QString MainWindow::uiText(const QString& index) const {
    // Both overloads read from catalogue_, so they return texts only after a catalogue has been
    // loaded.
    return zorvane::uiText(catalogue_, index);
}

QString MainWindow::uiText(const QString& langId, const QString& index) const {
    return zorvane::uiText(catalogue_, langId, index);
}

void MainWindow::showLibrary(int index) {
    catalogueController_->showLibrary(index);
}

void MainWindow::relabel() {
    // Each id is looked up in the current catalogue; the numbers are catalogue text ids.
    const auto t = [this](const char* id) { return uiText(QLatin1String(id)); };
    const auto setLabel = [](QLabel* label, const QString& text) {
        label->setText(text);
        // adjustSize lets captions grow or shrink with the new language, as they were sized at
        // creation.
        label->adjustSize();
    };
    setLabel(libraryLabel, t("326"));
    setLabel(searchLabel, t("327"));
    setLabel(compositionLabel, t("329"));
    complexEditor_->relabelHeaders();
    setLabel(complexNameLabel, t("333"));
    setLabel(programNameLabel, t("337"));
    setLabel(shortNameLabel, t("338"));
    setLabel(descriptionLabel, t("339"));
    // This label keeps its fixed designed geometry, unlike the captions.
    programEditorLabel->setText(t("340"));
    setLabel(categoryLabel, t("341"));
    setHeaders(stepsGrid, {t("342"), t("343"), t("344")});
    setLabel(detailsLabel, t("328"));
    setLabel(languageLabel, t("345"));
    // The name fields and the category box are reset to the catalogue's default texts, so anything
    // typed in them is replaced on every relabel, including after a language change.
    complexNameEdit->setText(t("8886"));
    programNameEdit->setText(t("8887"));
    shortNameEdit->setText(t("8888"));
    categoryBox->clear();
    categoryBox->addItem(t("8889"));
    categoryBox->setCurrentIndex(0);
    editComplexAction->setText(t("30474"));
    removeComplexAction->setText(t("30475"));
    divideByTwoAction->setText(t("30476"));
    divideByThreeAction->setText(t("30477"));
    moveComplexUpAction->setText(t("30478"));
    moveComplexDownAction->setText(t("30479"));
    // The dialogs exist only after setDialogs; before that call they are skipped. The write and
    // read dialogs take the same title id.
    if (addStepDialog_)
        addStepDialog_->relabel(*this);
    if (writeDialog_)
        writeDialog_->setWindowTitle(t("25088"));
    if (readDialog_)
        readDialog_->setWindowTitle(t("25088"));
}

} // namespace zorvane
