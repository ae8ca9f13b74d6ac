/*
 * Builds every control of the main window at fixed coordinates in a 969×708 design, names each
 * after its member so the window and tests can find it, and puts a caption above each control it
 * names. setupUi needs a fixed order of steps. It creates the controls and the list's pop-up menu,
 * then the menu bar (whose Edit menu reuses that pop-up's actions), then the layout (which needs
 * the menu bar), then the tab order. arrange gives each control shares of whatever width and
 * height the window has beyond the design, so the three columns and the upper and lower bands grow
 * together.
 */
#include "app/gui/main_window_ui.h"

#include "app/gui/device/device_gauge.h"
#include "app/gui/widgets/designed_layout.h"
#include "app/gui/widgets/image_button.h"
#include "app/gui/widgets/widgets.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>

#include <iterator>

namespace zorvane {

namespace {

using ui::place;

using ui::FitWidth;
using ui::Follow;

// Every coordinate below is in this designed frame. The window opens at this size, and the
// designed layout shares out only the size beyond it.
const QSize kDesignedSize(969, 708);

// Captions sit just above the control they name and grow with their text; screen readers
// take the control's name from its caption (MainWindow::relabel, and the label's buddy).
QLabel* caption(QWidget* parent, const char* name, const QString& text, QWidget* control) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    // The buddy links the caption to its control, so the caption's text also names the control.
    label->setBuddy(control);
    // Eighteen pixels above the control: the search box at y 120 gets its caption at y 102.
    // Callers that want another place move the label afterwards.
    label->move(control->x(), control->y() - 18);
    label->adjustSize();
    return label;
}

// Shares of the extra width: the tree's column, the composition's and the list's each take a
// third; of the extra height, the upper grids take two thirds, the grids and memos below the rest.
constexpr double kThird = 1.0 / 3;
// Splits the first column's third between the program's name and its short name, each taking half
// of that third.
constexpr double kSixth = 1.0 / 6;
constexpr double kUpper = 2.0 / 3;
constexpr double kLower = 1.0 / 3;

} // namespace

// Controls, then menus, then layout, then tabs. createMenus adds the list menu's divide and move
// actions to Edit, so those actions must already exist. arrange hands the menu bar to the layout,
// and orderTabs chains controls that must all exist by then.
void MainWindowUi::setupUi(QWidget* window) {
    window->setObjectName(QStringLiteral("mainWindow"));
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    window->resize(kDesignedSize);
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, QColor(0xCF, 0xE6, 0xF6));
    window->setPalette(pal);
    window->setAutoFillBackground(true);
    window->setWindowTitle(QStringLiteral("ZORVANE v."));
    window->setWindowIcon(QIcon(QStringLiteral(":/icons/zorvane")));

    languageBox = place<QComboBox>(window, "languageBox", 800, 24, 161, 22);
    languageLabel = caption(window, "languageLabel", QStringLiteral("Язык"), languageBox);
    libraryBox = place<QComboBox>(window, "libraryBox", 8, 77, 177, 22);
    // Widened to its longest library name where the designed width would cut it.
    libraryBox->setMinimumWidth(libraryBox->width());
    libraryBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    libraryLabel = caption(window, "libraryLabel", QStringLiteral("Выбор программ"), libraryBox);
    searchEdit = place<QLineEdit>(window, "searchEdit", 8, 120, 329, 22);
    searchLabel = caption(window, "searchLabel", QStringLiteral("Поиск"), searchEdit);
    catalogueTree = place<QTreeWidget>(window, "catalogueTree", 8, 144, 329, 313);
    catalogueTree->setHeaderHidden(true);
    catalogueTree->setColumnCount(1);
    catalogueTree->setUniformRowHeights(true);
    // Double-clicking a node is left free for other use rather than toggling it.
    catalogueTree->setExpandsOnDoubleClick(false);

    addProgramButton = place<ui::ImageButton>(window, "addProgramButton", 344, 272, 41, 41);
    compositionView = place<QTableView>(window, "compositionView", 392, 88, 257, 369);
    compositionLabel =
        caption(window, "compositionLabel", QStringLiteral("Состав комплекса"), compositionView);
    // The caption first lands at y 70 (88 − 18). It is lifted to 60 so it sits beside the buttons
    // at y 53 instead of below them.
    compositionLabel->move(392, 60);
    moveProgramUpButton = place<ui::ImageButton>(window, "moveProgramUpButton", 520, 53, 33, 33);
    moveProgramDownButton =
        place<ui::ImageButton>(window, "moveProgramDownButton", 552, 53, 33, 33);
    compositionIcon = place<ui::ImageButton>(window, "compositionIcon", 584, 53, 33, 33);
    // Shows only a picture; clicking it does nothing.
    compositionIcon->setClickable(false);
    removeProgramButton = place<ui::ImageButton>(window, "removeProgramButton", 616, 53, 33, 33);
    compositionTimeLabel = place<QLabel>(window, "compositionTimeLabel", 520, 460, 128, 17);
    compositionTimeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    addComplexButton = place<ui::ImageButton>(window, "addComplexButton", 656, 264, 41, 41);
    complexNameEdit = place<QLineEdit>(window, "complexNameEdit", 704, 88, 257, 22);
    complexNameLabel =
        caption(window, "complexNameLabel", QStringLiteral("Название комплекса"), complexNameEdit);
    complexNameLabel->move(704, 60);
    openListButton = place<ui::ImageButton>(window, "openListButton", 840, 52, 33, 33);
    editComplexButton = place<ui::ImageButton>(window, "editComplexButton", 896, 52, 33, 33);
    removeComplexButton = place<ui::ImageButton>(window, "removeComplexButton", 928, 52, 33, 33);
    complexListView = place<QTableView>(window, "complexListView", 704, 112, 256, 345);
    totalTimeLabel = place<QLabel>(window, "totalTimeLabel", 832, 460, 128, 17);
    totalTimeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    deviceGauge = place<DeviceGauge>(window, "deviceGauge", 704, 461, 124, 16);

    complexMenu = new QMenu(window);
    complexMenu->setObjectName(QStringLiteral("complexMenu"));
    // Actions start with empty text and are told apart by objectName alone.
    const auto menuItem = [this](const char* name) {
        QAction* action = complexMenu->addAction(QString());
        action->setObjectName(QLatin1String(name));
        return action;
    };
    editComplexAction = menuItem("editComplexAction");
    removeComplexAction = menuItem("removeComplexAction");
    divideByTwoAction = menuItem("divideByTwoAction");
    divideByThreeAction = menuItem("divideByThreeAction");
    // Marked for the complex the menu was opened on, where that is its divisor.
    divideByTwoAction->setCheckable(true);
    divideByThreeAction->setCheckable(true);
    moveComplexUpAction = menuItem("moveComplexUpAction");
    moveComplexDownAction = menuItem("moveComplexDownAction");

    sessionButton = place<ui::ImageButton>(window, "sessionButton", 744, 480, 50, 50);
    saveListButton = place<ui::ImageButton>(window, "saveListButton", 800, 480, 50, 50);
    readDeviceButton = place<ui::ImageButton>(window, "readDeviceButton", 856, 480, 50, 50);
    writeDeviceButton = place<ui::ImageButton>(window, "writeDeviceButton", 912, 480, 50, 50);

    programEditorLabel = place<QLabel>(window, "programEditorLabel", 392, 480, 257, 33);
    programEditorLabel->setFont(QFont(QStringLiteral("Tahoma"), 15));
    saveProgramButton = place<ui::ImageButton>(window, "saveProgramButton", 152, 472, 41, 41);
    programNameEdit = place<QLineEdit>(window, "programNameEdit", 8, 544, 161, 22);
    shortNameEdit = place<QLineEdit>(window, "shortNameEdit", 176, 544, 161, 22);
    programNameLabel =
        caption(window, "programNameLabel", QStringLiteral("Название"), programNameEdit);
    shortNameLabel =
        caption(window, "shortNameLabel", QStringLiteral("Краткое название"), shortNameEdit);
    descriptionEdit = place<QPlainTextEdit>(window, "descriptionEdit", 8, 584, 329, 113);
    descriptionLabel =
        caption(window, "descriptionLabel", QStringLiteral("Описание"), descriptionEdit);
    categoryBox = place<QComboBox>(window, "categoryBox", 392, 544, 113, 22);
    // The same rule as the library box: 113 is the least width, and the box can grow to fit its
    // longest category.
    categoryBox->setMinimumWidth(categoryBox->width());
    categoryBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    categoryLabel = caption(window, "categoryLabel", QStringLiteral("Категория"), categoryBox);
    moveStepUpButton = place<ui::ImageButton>(window, "moveStepUpButton", 512, 532, 33, 33);
    moveStepDownButton = place<ui::ImageButton>(window, "moveStepDownButton", 544, 532, 33, 33);
    addStepButton = place<ui::ImageButton>(window, "addStepButton", 584, 532, 33, 33);
    removeStepButton = place<ui::ImageButton>(window, "removeStepButton", 616, 532, 33, 33);
    stepsGrid = place<QTableWidget>(window, "stepsGrid", 392, 568, 257, 129);
    stepsGrid->setColumnCount(3);
    // Cells cannot be edited in place, and one whole row is selected at a time. Columns 0 and 1
    // are fixed at 40 and 110, and the last column takes whatever width remains.
    stepsGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    stepsGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    stepsGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    stepsGrid->verticalHeader()->setVisible(false);
    stepsGrid->verticalHeader()->setDefaultSectionSize(22);
    stepsGrid->setColumnWidth(0, 40);
    stepsGrid->setColumnWidth(1, 110);
    stepsGrid->horizontalHeader()->setStretchLastSection(true);
    detailsView = place<QPlainTextEdit>(window, "detailsView", 704, 568, 257, 129);
    detailsView->setReadOnly(true);
    detailsLabel =
        caption(window, "detailsLabel", QStringLiteral("Информация о программе"), detailsView);

    // In the free strip above the library box, out of the way of every other control.
    catalogueUpdateProgress = place<QProgressBar>(window, "catalogueUpdateProgress", 8, 14, 80, 14);
    // A range of 0 to 0 makes the bar a busy indicator, with no percentage shown.
    catalogueUpdateProgress->setRange(0, 0);
    catalogueUpdateProgress->setTextVisible(false);
    // Both the bar and its label start hidden and stay out of sight until a load is waiting on the
    // service.
    catalogueUpdateProgress->hide();
    catalogueUpdateLabel = place<QLabel>(window, "catalogueUpdateLabel", 96, 12, 690, 18);
    catalogueUpdateLabel->hide();

    createMenus(window);
    arrange(window);
    orderTabs();
}

// Thirty controls, so twenty-nine links. Each call puts order[i] right after order[i − 1], which
// chains the whole sequence in one pass.
void MainWindowUi::orderTabs() {
    // Along the layout: the catalogue column top to bottom, the composition, the list with its
    // buttons, then the user's own program and the program's details below them.
    QWidget* const order[] = {
        libraryBox,          searchEdit,          catalogueTree,
        addProgramButton,    moveProgramUpButton, moveProgramDownButton,
        removeProgramButton, compositionView,     addComplexButton,
        languageBox,         openListButton,      editComplexButton,
        removeComplexButton, complexNameEdit,     complexListView,
        sessionButton,       saveListButton,      readDeviceButton,
        writeDeviceButton,   saveProgramButton,   programNameEdit,
        shortNameEdit,       descriptionEdit,     categoryBox,
        moveStepUpButton,    moveStepDownButton,  addStepButton,
        removeStepButton,    stepsGrid,           detailsView,
    };
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    // Tab leaves a grid or a text box for the next control: the arrow keys move within a grid,
    // and a description has no use for a tab character.
    for (QAbstractItemView* grid : {static_cast<QAbstractItemView*>(compositionView),
                                    static_cast<QAbstractItemView*>(complexListView),
                                    static_cast<QAbstractItemView*>(stepsGrid)})
        grid->setTabKeyNavigation(false);
    // A tab typed in the description moves the focus instead of inserting a tab character.
    descriptionEdit->setTabChangesFocus(true);
}

void MainWindowUi::createMenus(QWidget* window) {
    menuBar = new QMenuBar(window);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    // Menus, like actions, start without text and are found by objectName.
    const auto menu = [this](const char* name) {
        QMenu* m = menuBar->addMenu(QString());
        m->setObjectName(QLatin1String(name));
        return m;
    };
    // The desktop's own keys; where it has none (Save as and Quit on some), the common ones.
    const auto item = [](QMenu* m, const char* name,
                         QKeySequence::StandardKey key = QKeySequence::UnknownKey,
                         const char* otherwise = nullptr) {
        QAction* action = m->addAction(QString());
        action->setObjectName(QLatin1String(name));
        // Standard keys map to whatever the platform binds, which may be nothing.
        if (key != QKeySequence::UnknownKey)
            action->setShortcuts(key);
        // The fallback applies only when the platform binding came back empty. For example, Save
        // As with no binding gets Ctrl+Shift+S, while a platform binding is kept when one exists.
        if (action->shortcuts().isEmpty() && otherwise)
            action->setShortcut(QKeySequence(QLatin1String(otherwise)));
        return action;
    };
    fileMenu = menu("fileMenu");
    newListAction = item(fileMenu, "newListAction", QKeySequence::New);
    openListAction = item(fileMenu, "openListAction", QKeySequence::Open);
    // The recent-lists submenu sits between Open and Save and starts with no entries.
    recentListsMenu = fileMenu->addMenu(QString());
    recentListsMenu->setObjectName(QStringLiteral("recentListsMenu"));
    saveListAction = item(fileMenu, "saveListAction", QKeySequence::Save);
    saveListAsAction = item(fileMenu, "saveListAsAction", QKeySequence::SaveAs, "Ctrl+Shift+S");
    fileMenu->addSeparator();
    sessionViewAction = item(fileMenu, "sessionViewAction");
    printListAction = item(fileMenu, "printListAction", QKeySequence::Print);
    fileMenu->addSeparator();
    quitAction = item(fileMenu, "quitAction", QKeySequence::Quit, "Ctrl+Q");

    editMenu = menu("editMenu");
    undoAction = item(editMenu, "undoAction", QKeySequence::Undo);
    redoAction = item(editMenu, "redoAction", QKeySequence::Redo);
    editMenu->addSeparator();
    deleteRowAction = item(editMenu, "deleteRowAction", QKeySequence::Delete);
    editMenu->addSeparator();
    // These are the same action objects as in the list's pop-up menu, so a tick or enabled state
    // set in one shows in the other.
    editMenu->addActions({divideByTwoAction, divideByThreeAction});
    editMenu->addSeparator();
    editMenu->addActions({moveComplexUpAction, moveComplexDownAction});

    deviceMenu = menu("deviceMenu");
    writeDeviceAction = item(deviceMenu, "writeDeviceAction");
    readDeviceAction = item(deviceMenu, "readDeviceAction");
    compareDeviceAction = item(deviceMenu, "compareDeviceAction");
    deviceMenu->addSeparator();
    deviceJournalAction = item(deviceMenu, "deviceJournalAction");

    helpMenu = menu("helpMenu");
    firstDeviceAction = item(helpMenu, "firstDeviceAction", QKeySequence::HelpContents);
    problemReportAction = item(helpMenu, "problemReportAction");
    aboutAction = item(helpMenu, "aboutAction");
    // The about role lets the platform move this item to where its about entry belongs.
    aboutAction->setMenuRole(QAction::AboutRole);
}

void MainWindowUi::arrange(QWidget* window) {
    auto* layout = new ui::DesignedLayout(window, kDesignedSize);
    // Above the designed layout, which moves down by its height.
    layout->setMenuBar(menuBar);
    const auto add = [layout](QWidget* control, Follow follow, FitWidth fit = FitWidth::Designed,
                              QWidget* before = nullptr, QWidget* within = nullptr) {
        layout->add(control, follow, fit, before, within);
    };
    // The four numbers appear to be shares of extra width the control moves and grows by, then of
    // extra height the same. "fixed" takes none of them; "right" moves by all the extra width and
    // never grows.
    const Follow fixed;
    const Follow right{1, 0, 0, 0};

    // The strip along the top.
    add(catalogueUpdateProgress, fixed);
    // The update label stretches over all the extra width along the top strip.
    add(catalogueUpdateLabel, {0, 1, 0, 0});
    add(languageBox, right);
    add(languageLabel, right, FitWidth::Text);

    // The catalogue: library, search and tree.
    add(searchEdit, {0, kThird, 0, 0});
    add(searchLabel, fixed, FitWidth::Text);
    add(libraryBox, fixed, FitWidth::Text, nullptr, searchEdit);
    add(libraryLabel, fixed, FitWidth::Text);
    // The tree grows by a third of the extra width and two thirds of the extra height. With 300
    // extra pixels across, it widens by 100.
    add(catalogueTree, {0, kThird, 0, kUpper});
    add(addProgramButton, {kThird, 0, kUpper / 2, 0});

    // The composition.
    const Follow compositionRight{2 * kThird, 0, 0, 0};
    // The composition view moves by a third and grows by a third, so its right edge moves by two
    // thirds. These buttons move by two thirds too, which keeps them flush with the view's edge.
    for (QWidget* button :
         {moveProgramUpButton, moveProgramDownButton, compositionIcon, removeProgramButton})
        add(button, compositionRight);
    // The captions beside the buttons wrap where their buttons leave too little room.
    compositionLabel->setWordWrap(true);
    complexNameLabel->setWordWrap(true);
    add(compositionLabel, {kThird, 0, 0, 0}, FitWidth::Text, moveProgramUpButton);
    add(compositionView, {kThird, kThird, 0, kUpper});
    // The time label moves down by the upper share, so it stays under the grids as they grow in
    // height. TextLeftward suggests it widens toward the left, keeping its right edge under the
    // composition view's right edge.
    add(compositionTimeLabel, {2 * kThird, 0, kUpper, 0}, FitWidth::TextLeftward);
    add(addComplexButton, {2 * kThird, 0, kUpper / 2, 0});

    // The list, its files and the device.
    for (QWidget* button : {openListButton, editComplexButton, removeComplexButton})
        add(button, right);
    add(complexNameLabel, {2 * kThird, 0, 0, 0}, FitWidth::Text, openListButton);
    add(complexNameEdit, {2 * kThird, kThird, 0, 0});
    add(complexListView, {2 * kThird, kThird, 0, kUpper});
    add(totalTimeLabel, {1, 0, kUpper, 0}, FitWidth::TextLeftward);
    // The gauge moves and grows with the list column in width and stays at the bottom of the upper
    // band, level with the total time label.
    add(deviceGauge, {2 * kThird, kThird, kUpper, 0}, FitWidth::Designed, totalTimeLabel);
    for (QWidget* button : {sessionButton, saveListButton, readDeviceButton, writeDeviceButton})
        add(button, {1, 0, kUpper, 0});

    // The user's own program.
    add(saveProgramButton, {kSixth, 0, kUpper, 0});
    // The name box grows by a sixth. The short name box moves by that sixth and grows by another,
    // so together they fill the first third.
    add(programNameEdit, {0, kSixth, kUpper, 0});
    add(programNameLabel, {0, 0, kUpper, 0}, FitWidth::Text);
    add(shortNameEdit, {kSixth, kSixth, kUpper, 0});
    add(shortNameLabel, {kSixth, 0, kUpper, 0}, FitWidth::Text);
    // The description moves down by two thirds of the extra height and grows by the last third, so
    // its bottom follows the window's bottom edge.
    add(descriptionEdit, {0, kThird, kUpper, kLower});
    add(descriptionLabel, {0, 0, kUpper, 0}, FitWidth::Text);
    add(programEditorLabel, {kThird, kThird, kUpper, 0});
    const Follow stepsRight{2 * kThird, 0, kUpper, 0};
    for (QWidget* button : {moveStepUpButton, moveStepDownButton, addStepButton, removeStepButton})
        add(button, stepsRight);
    add(categoryBox, {kThird, 0, kUpper, 0}, FitWidth::Text, moveStepUpButton);
    add(categoryLabel, {kThird, 0, kUpper, 0}, FitWidth::Text);
    // The steps grid takes the middle column's lower band in the same way: a third of the extra
    // width and the last third of the extra height.
    add(stepsGrid, {kThird, kThird, kUpper, kLower});

    // The program's details.
    add(detailsView, {2 * kThird, kThird, kUpper, kLower});
    add(detailsLabel, {2 * kThird, 0, kUpper, 0}, FitWidth::Text);
}

} // namespace zorvane
