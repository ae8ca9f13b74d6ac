/*
 * The main window of the program. The constructor lays out a fixed-size form, creates the
 * catalogue controller and the complex editor, and runs FormCreate. FormCreate starts the gateway
 * if it is absent, prepares the workspace and its database, and builds the service client and the
 * catalogue sync. The first show centres the window and queues FormShow, which loads icons, reads
 * versions, fills the language and library boxes through FormInitialized and may offer a new
 * version before emitting shown(). A language change saves the choice and reloads, and
 * UpdateLabels retranslates the captions from catalogue texts. Closing the window closes the
 * gateway.
 */
#include "app/tmwork.h"

#include "app/catalogue/catalogue_controller.h"
#include "app/catalogue/tform7.h"
#include "app/complex/complex_editor.h"
#include "app/device/tpribor_form.h"
#include "app/device/tpribor_load_form.h"
#include "app/schema.h"
#include "app/sync/catalogue_sync.h"
#include "app/sync/service_client.h"
#include "app/sync/tupdate_form.h"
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
    // The caption is placed 18 pixels above the control's top-left corner: for ComboBox5 at (800,
    // 24) it lands at (800, 6).
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->move(control->x(), control->y() - 18);
    label->adjustSize();
    return label;
}

void setHeaders(QTableWidget* grid, const QStringList& headers) {
    // Updates are off while the labels change, so the header repaints once afterwards rather than
    // once per label.
    grid->setUpdatesEnabled(false);
    grid->setHorizontalHeaderLabels(headers);
    grid->setUpdatesEnabled(true);
}

} // namespace

TMwork::Options TMwork::defaultOptions() {
    // Gateway and the shipped database are looked for in the folder of the running executable.
    return {QCoreApplication::applicationDirPath(), link::workspaceFolder()};
}

TMwork::TMwork(Options options, QWidget* parent) : QWidget(parent), options_(std::move(options)) {
    // The controls are built before the controller and the editor, which both receive the window.
    // FormCreate runs last, and its result is what created() reports.
    buildControls();
    catalogueController_ = new CatalogueController(*this);
    complexEditor_ = new ComplexEditor(*this);
    connect(Image16, &ui::ImageButton::clicked, this, &TMwork::Image16Click);
    connect(Image4, &ui::ImageButton::clicked, this, &TMwork::Image4Click);
    // The handler runs inside ui::guarded, the same wrapper FormShow uses, because ComboBox5Change
    // can throw when the language cannot be saved.
    connect(ComboBox5, &QComboBox::currentIndexChanged, this,
            [this] { ui::guarded(this, [this] { ComboBox5Change(); }); });
    created_ = FormCreate();
}

TMwork::~TMwork() = default;

void TMwork::buildControls() {
    setObjectName(QStringLiteral("Mwork"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // Every control below sits at an absolute pixel position inside this fixed 969 by 708 area.
    setFixedSize(969, 708);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xCF, 0xE6, 0xF6));
    setPalette(pal);
    setAutoFillBackground(true);
    // FormCreate appends kApplicationVersion to this title.
    setWindowTitle(QStringLiteral("ZORVANE v."));
    setWindowIcon(QIcon(QStringLiteral(":/icons/zorvane")));

    ComboBox5 = place<QComboBox>(this, "ComboBox5", 800, 24, 161, 22);
    // These built-in captions stay until UpdateLabels replaces them with catalogue texts.
    Label19 = caption(this, "Label19", QStringLiteral("Язык"), ComboBox5);
    ComboBox1 = place<QComboBox>(this, "ComboBox1", 8, 77, 177, 22);
    Label1 = caption(this, "Label1", QStringLiteral("Выбор программ"), ComboBox1);
    Edit1 = place<QLineEdit>(this, "Edit1", 8, 120, 329, 22);
    Label5 = caption(this, "Label5", QStringLiteral("Поиск"), Edit1);
    TreeView1 = place<QTreeWidget>(this, "TreeView1", 8, 144, 329, 313);
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);
    TreeView1->setUniformRowHeights(true);
    TreeView1->setExpandsOnDoubleClick(false);

    Image1 = place<ui::ImageButton>(this, "Image1", 344, 272, 41, 41);
    Grid1 = place<QTableView>(this, "Grid1", 392, 88, 257, 369); // set up by the complex editor
    Label6 = caption(this, "Label6", QStringLiteral("Состав комплекса"), Grid1);
    // The caption is pulled back to (392, 60) so it lines up with the row of buttons at y 53
    // instead of sitting 18 pixels above the grid.
    Label6->move(392, 60);
    Image5 = place<ui::ImageButton>(this, "Image5", 520, 53, 33, 33);
    Image6 = place<ui::ImageButton>(this, "Image6", 552, 53, 33, 33);
    Image7 = place<ui::ImageButton>(this, "Image7", 584, 53, 33, 33);
    // Image7 only shows its icon: a non-clickable ImageButton ignores presses, so it never emits
    // clicked().
    Image7->setClickable(false);
    Image8 = place<ui::ImageButton>(this, "Image8", 616, 53, 33, 33);
    Label8 = place<QLabel>(this, "Label8", 520, 460, 128, 17);
    Label8->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    Image2 = place<ui::ImageButton>(this, "Image2", 656, 264, 41, 41);
    Edit2 = place<QLineEdit>(this, "Edit2", 704, 88, 257, 22);
    Label7 = caption(this, "Label7", QStringLiteral("Название комплекса"), Edit2);
    Label7->move(704, 60);
    Image14 = place<ui::ImageButton>(this, "Image14", 840, 52, 33, 33);
    Image9 = place<ui::ImageButton>(this, "Image9", 896, 52, 33, 33);
    Image10 = place<ui::ImageButton>(this, "Image10", 928, 52, 33, 33);
    StringGrid2 = place<QTableView>(this, "StringGrid2", 704, 112, 256, 345); // and this one
    Label18 = place<QLabel>(this, "Label18", 832, 460, 128, 17);
    Label18->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Items start without text; UpdateLabels gives them their captions.
    const auto menuItem = [this](const char* name) {
        QAction* action = PopupMenu1->addAction(QString());
        action->setObjectName(QLatin1String(name));
        return action;
    };
    N1 = menuItem("N1");
    N2 = menuItem("N2");
    N21 = menuItem("N21");
    N31 = menuItem("N31");
    N3 = menuItem("N3");
    N4 = menuItem("N4");

    Image15 = place<ui::ImageButton>(this, "Image15", 800, 480, 50, 50);
    // Image4 and Image16 are the two buttons the constructor connects here, to Image4Click and
    // Image16Click.
    Image4 = place<ui::ImageButton>(this, "Image4", 856, 480, 50, 50);
    Image16 = place<ui::ImageButton>(this, "Image16", 912, 480, 50, 50);

    Label2 = place<QLabel>(this, "Label2", 392, 480, 257, 33);
    Label2->setFont(QFont(QStringLiteral("Tahoma"), 15));
    Image3 = place<ui::ImageButton>(this, "Image3", 152, 472, 41, 41);
    Edit4 = place<QLineEdit>(this, "Edit4", 8, 544, 161, 22);
    Edit5 = place<QLineEdit>(this, "Edit5", 176, 544, 161, 22);
    Label10 = caption(this, "Label10", QStringLiteral("Название"), Edit4);
    Label15 = caption(this, "Label15", QStringLiteral("Краткое название"), Edit5);
    Memo1 = place<QPlainTextEdit>(this, "Memo1", 8, 584, 329, 113);
    Label11 = caption(this, "Label11", QStringLiteral("Описание"), Memo1);
    ComboBox3 = place<QComboBox>(this, "ComboBox3", 392, 544, 113, 22);
    Label12 = caption(this, "Label12", QStringLiteral("Категория"), ComboBox3);
    Image11 = place<ui::ImageButton>(this, "Image11", 512, 532, 33, 33);
    Image12 = place<ui::ImageButton>(this, "Image12", 544, 532, 33, 33);
    Image13 = place<ui::ImageButton>(this, "Image13", 584, 532, 33, 33);
    Image18 = place<ui::ImageButton>(this, "Image18", 616, 532, 33, 33);
    // The grid is read-only with single whole-row selection; its three headers come from
    // UpdateLabels.
    StringGrid3 = place<QTableWidget>(this, "StringGrid3", 392, 568, 257, 129);
    StringGrid3->setColumnCount(3);
    StringGrid3->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid3->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid3->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid3->verticalHeader()->setVisible(false);
    StringGrid3->verticalHeader()->setDefaultSectionSize(22);
    StringGrid3->setColumnWidth(0, 40);
    StringGrid3->setColumnWidth(1, 110);
    StringGrid3->horizontalHeader()->setStretchLastSection(true);
    Memo4 = place<QPlainTextEdit>(this, "Memo4", 704, 568, 257, 129);
    Memo4->setReadOnly(true);
    Label14 = caption(this, "Label14", QStringLiteral("Информация о программе"), Memo4);
}

// Returns false when the workspace folder or the database copy cannot be made, or when opening or
// checking the database throws. The user has been told in each case, and the service client and
// the sync object are made only on success.
bool TMwork::FormCreate() {
    // The gateway is found through its presence channel and started from our own folder.
    if (!link::gatewayPresent(options_.workspace))
        QProcess::startDetached(options_.programFolder + QStringLiteral("/Gateway"), {});

    setWindowTitle(windowTitle() + kApplicationVersion);

    pathLibs_ = options_.workspace;
    bool ok = true;
    // A folder failure is remembered rather than returned at once, so the database copy is still
    // tried. A copy failure returns first with its own message; otherwise the folder failure
    // returns false afterwards.
    if (!ensureWorkspaceFolder(pathLibs_)) {
        ui::showMessage(this, QStringLiteral("Could not create ") + pathLibs_);
        ok = false;
    }
    // The shipped copy is joined with '/', but pathLibs_ is not, because the workspace path
    // already ends with "/".
    if (!ensureDatabaseCopy(options_.programFolder + QLatin1Char('/') + kDatabaseFileName,
                            pathLibs_ + kDatabaseFileName)) {
        ui::showMessage(this, QStringLiteral("Could not create base"));
        return false;
    }
    if (!ok)
        return false;
    try {
        db_ = Database(pathLibs_ + kDatabaseFileName);
        // A structure check that throws lands in the catch below, as does a failure to open.
        CheckDatabaseStructure(db_);
    } catch (const std::exception& e) {
        ui::showMessage(this, QString::fromUtf8(e.what()));
        return false;
    }

    service_ = std::make_unique<ServiceClient>();
    // The fetch callback reaches service_ when called. service_ is declared before sync_, so it is
    // destroyed after it and stays valid for every call from sync_.
    sync_ = std::make_unique<CatalogueSync>(
        db_, catalogue_, pathLibs_, [this](const QString& path) { return service_->get(path); },
        [this](const QString& message) { ui::showMessage(this, message); });
    return true;
}

// The dialogs are only pointed to. UpdateLabels skips any that is null, so this may be called with
// some missing, or not at all.
void TMwork::setDialogs(TUpdateForm* update, TPriborForm* pribor, TPriborLoadForm* priborLoad,
                        TForm7* form7) {
    updateForm_ = update;
    priborForm_ = pribor;
    priborLoadForm_ = priborLoad;
    form7_ = form7;
    catalogueController_->setForm7(form7);
}

void TMwork::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show centres the window and schedules loading; later shows, such as restoring
    // from minimised, do nothing more.
    if (showScheduled_)
        return;
    showScheduled_ = true;
    // Centres on the screen's available area. On a 1920 by 1040 area, the top-left goes to (959 −
    // 484, 519 − 353) = (475, 166).
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    // Loading starts once the window is on screen, so the user sees it at once.
    QMetaObject::invokeMethod(this, &TMwork::FormShow, Qt::QueuedConnection);
}

// A missing resource throws; inside FormShow this stops the loading that follows.
void TMwork::LoadImageFromResource(ui::ImageButton* image, const QString& resourceName) {
    const QImage picture(QStringLiteral(":/icons/") + resourceName);
    if (picture.isNull())
        throw std::runtime_error("Resource " + resourceName.toStdString() + " not found");
    image->setPicture(picture);
}

void TMwork::FormShow() {
    // sync_ exists only when FormCreate succeeded, so after a failed creation nothing is loaded
    // and shown() is never emitted.
    if (!created_)
        return;
    ui::guarded(this, [this] {
        const std::pair<ui::ImageButton*, const char*> icons[] = {
            {Image5, "up"},       {Image6, "down"},       {Image7, "new2"},
            {Image8, "delete"},   {Image14, "new1"},      {Image9, "edit"},
            {Image10, "delete"},  {Image1, "arrowRight"}, {Image2, "arrowRight"},
            {Image3, "arrowTop"}, {Image11, "up"},        {Image12, "down"},
            {Image13, "add"},     {Image18, "delete"},    {Image15, "save"},
            {Image16, "run"},     {Image4, "download"},
        };
        for (const auto& [image, resource] : icons)
            LoadImageFromResource(image, QLatin1String(resource));

        // The catalogue is emptied before the versions and texts are read into it again.
        catalogue_ = Catalogue{};
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        try {
            sync_->readVersions();
        } catch (...) {
            // The busy cursor is restored on both paths, so an exception cannot leave it stuck
            // before it is rethrown.
            QGuiApplication::restoreOverrideCursor();
            throw;
        }
        QGuiApplication::restoreOverrideCursor();
        // The first load asks for language position 0 with no change of language.
        FormInitialized(0, false);
        offerNewVersion();
    });
    formShown_ = true;
    Q_EMIT shown();
}

// Clears the description, the program information and the step grid, has the sync object load the
// catalogue for the language, and then refills the boxes from the outcome. FormShow passes (0,
// false), and ComboBox5Change passes the chosen position and true.
void TMwork::FormInitialized(int languageIndex, bool changeLang) {
    Memo1->clear();
    Memo4->clear();
    StringGrid3->setRowCount(0);

    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    LoadOutcome outcome;
    try {
        outcome = sync_->FormInitialized(languageIndex, changeLang);
    } catch (...) {
        QGuiApplication::restoreOverrideCursor();
        throw;
    }
    QGuiApplication::restoreOverrideCursor();

    // The boxes are changed with their handlers kept quiet, as no switch is wanted here.
    ComboBox5->setEnabled(false);
    // With no new list in the outcome, the box keeps its items and only its position changes.
    if (outcome.languageBox) {
        const QSignalBlocker block(ComboBox5);
        ComboBox5->clear();
        ComboBox5->addItems(*outcome.languageBox);
    }
    ComboBox5->setCurrentIndex(outcome.languageIndex);
    ComboBox5->setEnabled(true);
    languageIndex_ = outcome.languageIndex;

    {
        const QSignalBlocker block(ComboBox1);
        ComboBox1->clear();
        ComboBox1->addItems(outcome.libraryBox);
        // Leaving the box at −1 makes the later setCurrentIndex(0) a real change, so its handler
        // fires even if position 0 was chosen before; addItems alone would already have selected
        // 0.
        ComboBox1->setCurrentIndex(-1);
    }
    // The controller learns of the reload before the box change below reaches its handler.
    catalogueController_->catalogueReloaded();
    ComboBox1->setCurrentIndex(0); // its change handler builds the tree of the first library
    UpdateLabels();
}

void TMwork::ComboBox5Change() {
    // Changes made by FormInitialized and by the revert below happen while the box is disabled,
    // and they stop here.
    if (!ComboBox5->isEnabled())
        return;
    const int index = ComboBox5->currentIndex();
    // The position is checked against the catalogue's language list, not the box, before its id is
    // read.
    if (index < 0 || index >= catalogue_.languages.size())
        return;
    try {
        // The choice is written to the language file before anything is reloaded, so a failed
        // write changes nothing.
        writeLangFile(pathLibs_, catalogue_.languages.at(index).first);
    } catch (const std::exception& e) {
        // The language stays as it was, and so does the box.
        ComboBox5->setEnabled(false);
        ComboBox5->setCurrentIndex(languageIndex_);
        ComboBox5->setEnabled(true);
        QString text = GetLibItem(QStringLiteral("40008"));
        // GetLibItem returns the index itself when the text is missing, so a fixed English message
        // stands in for it.
        if (text == QLatin1String("40008"))
            text = QStringLiteral("The language choice could not be saved: %1");
        throw std::runtime_error(text.arg(QString::fromUtf8(e.what())).toStdString());
    }
    // The load refills the library box (no search entry) and shows the first library.
    FormInitialized(index, true);
    Edit1->clear();
    complexEditor_->relabelComposition();
    complexEditor_->retimeList();
}

void TMwork::offerNewVersion() {
    if (!sync_->newVersionAnnounced())
        return;
    // The prompt is a local dialog parented to the window and lives only for the modal run.
    TUpdateForm prompt(nullptr, this);
    prompt.setDownloadUrl(QUrl(QStringLiteral(ZORVANE_DEFAULT_DOWNLOAD_URL)));
    connect(&prompt, &TUpdateForm::downloadChosen, this, [this] {
        // Closing happens once the prompt's modal loop has ended.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    });
    // ui::runModal goes through the modal hook when one is set.
    ui::runModal(&prompt);
}

void TMwork::closeEvent(QCloseEvent* event) {
    // The gateway is closed on every close event before the base handling runs.
    FormClose();
    QWidget::closeEvent(event);
}

void TMwork::FormClose() {
    link::closeGateway(options_.workspace);
}

QString TMwork::GetLibItem(const QString& index) const {
    // A text missing from the current language comes back as its index.
    return zorvane::GetLibItem(catalogue_, index);
}

QString TMwork::GetLibItem(const QString& langId, const QString& index) const {
    return zorvane::GetLibItem(catalogue_, langId, index);
}

void TMwork::ReadPrograms(int index) {
    catalogueController_->ReadPrograms(index);
}

// Every caption is looked up by a numeric text id, so an id missing from the language shows as the
// id itself. Labels are resized to their new text because nothing lays them out.
void TMwork::UpdateLabels() {
    const auto t = [this](const char* id) { return GetLibItem(QLatin1String(id)); };
    const auto setLabel = [](QLabel* label, const QString& text) {
        label->setText(text);
        label->adjustSize();
    };
    setLabel(Label1, t("326"));
    setLabel(Label5, t("327"));
    setLabel(Label6, t("329"));
    complexEditor_->relabelHeaders();
    setLabel(Label7, t("333"));
    setLabel(Label10, t("337"));
    setLabel(Label15, t("338"));
    setLabel(Label11, t("339"));
    // Label2 keeps its fixed 257 by 33 box and large font, so it is not resized.
    Label2->setText(t("340"));
    setLabel(Label12, t("341"));
    setHeaders(StringGrid3, {t("342"), t("343"), t("344")});
    setLabel(Label14, t("328"));
    setLabel(Label19, t("345"));
    // The name fields are reset to the language's default names, overwriting any text in them.
    Edit2->setText(t("8886"));
    Edit4->setText(t("8887"));
    Edit5->setText(t("8888"));
    // The category box is rebuilt with a single item and left on it.
    ComboBox3->clear();
    ComboBox3->addItem(t("8889"));
    ComboBox3->setCurrentIndex(0);
    N1->setText(t("30474"));
    N2->setText(t("30475"));
    N21->setText(t("30476"));
    N31->setText(t("30477"));
    N3->setText(t("30478"));
    N4->setText(t("30479"));
    // A dialog not yet handed over through setDialogs is skipped.
    if (form7_)
        form7_->relabel(*this);
    if (priborForm_)
        priborForm_->setWindowTitle(t("25088"));
    if (priborLoadForm_)
        priborLoadForm_->setWindowTitle(t("25088"));
}

} // namespace zorvane
