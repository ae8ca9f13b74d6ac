// The main window driven from the keyboard alone, and what it tells screen readers: Tab reaches
// every button and Space or Return presses it, Return in the tree adds the program, the menu key
// opens the list's menu, and every control has a name in the window's language.

#include "complex_fixture.h"

#include "app/core/complex/session_timeline.h"
#include "app/gui/widgets/grid_setup.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimer>

using namespace complex_test;

namespace {

// Presses Tab on whatever has the focus until `target` has it; false after a whole round.
bool tabTo(QWidget* window, QWidget* target, QList<QWidget*>* seen = nullptr) {
    for (int i = 0; i < 60; ++i) {
        QWidget* focus = QApplication::focusWidget();
        if (focus == target)
            return true;
        if (seen)
            *seen << focus;
        QTest::keyClick(focus ? focus : window, Qt::Key_Tab);
    }
    return false;
}

// Starts the window's focus chain from its first control, as a window shown anew.
bool focusStart(MainWindow& w) {
    w.activateWindow();
    if (!QTest::qWaitForWindowActive(&w))
        return false;
    w.libraryBox->setFocus(Qt::TabFocusReason);
    return QTest::qWaitFor([&] { return QApplication::focusWidget() == w.libraryBox; }, 3000);
}

// Rejects every modal dialog a button opens (the session view, the add-frequency dialog, the
// device dialogs) as soon as it shows.
struct DialogCloser {
    QTimer timer;
    DialogCloser() {
        QObject::connect(&timer, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        timer.start(20);
    }
};

// The controls of the window as screen readers see them, each placed on the window itself.
QList<QAccessibleInterface*> controlsOf(QWidget* window) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(window);
    QList<QAccessibleInterface*> out;
    for (int i = 0; i < iface->childCount(); ++i)
        if (QAccessibleInterface* child = iface->child(i); child && !child->state().invisible)
            out << child;
    return out;
}

QString objectNameOf(QAccessibleInterface* iface) {
    return iface->object() ? iface->object()->objectName() : QStringLiteral("?");
}

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tabReachesEveryButtonAndSpaceOrReturnPressesIt_data() {
        QTest::addColumn<QString>("button");
        Workspace workspace;
        auto w = openWindow(workspace);
        QVERIFY(w);
        for (const ui::ImageButton* button : w->findChildren<ui::ImageButton*>())
            if (button->clickable())
                QTest::newRow(qPrintable(button->objectName())) << button->objectName();
    }
    void tabReachesEveryButtonAndSpaceOrReturnPressesIt() {
        QFETCH(QString, button);
        Session s;
        QVERIFY(s.window);
        MainWindow& w = *s.window;
        auto* target = w.findChild<ui::ImageButton*>(button);
        QVERIFY(focusStart(w));
        QList<QWidget*> seen;
        QVERIFY2(tabTo(&w, target, &seen), "Tab never reached the button");
        // The plain picture among the composition's buttons is passed by.
        QVERIFY(!seen.contains(w.compositionIcon));

        DialogCloser closer;
        QSignalSpy clicked(target, &ui::ImageButton::clicked);
        QTest::keyClick(target, Qt::Key_Space);
        QTRY_COMPARE(clicked.count(), 1);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
        QTRY_COMPARE(clicked.count(), 2);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Enter, Qt::KeypadModifier);
        QTRY_COMPARE(clicked.count(), 3);
    }

    // A whole round of Tab follows the layout: the catalogue, the composition, the list and its
    // buttons, the user's own program, the details; and comes back to the start.
    void tabFollowsTheLayout() {
        Session s;
        QVERIFY(s.window);
        MainWindow& w = *s.window;
        // Grids with rows and a description typed in: none of them keeps the Tab key.
        QVERIFY(addComplex(w, QStringLiteral("Один"), {{0, kAquaName}}));
        QVERIFY(addProgram(w, 0, kAquaName));
        w.descriptionEdit->setPlainText(QStringLiteral("typed"));
        QVERIFY(focusStart(w));
        QList<QWidget*> order;
        for (int i = 0; i < 40 && !order.contains(QApplication::focusWidget()); ++i) {
            order << QApplication::focusWidget();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget(), w.libraryBox);
        const QList<QWidget*> expected = {
            w.libraryBox,          w.searchEdit,          w.catalogueTree,
            w.addProgramButton,    w.moveProgramUpButton, w.moveProgramDownButton,
            w.removeProgramButton, w.compositionView,     w.addComplexButton,
            w.languageBox,         w.openListButton,      w.editComplexButton,
            w.removeComplexButton, w.complexNameEdit,     w.complexListView,
            w.sessionButton,       w.saveListButton,      w.readDeviceButton,
            w.writeDeviceButton,   w.saveProgramButton,   w.programNameEdit,
            w.shortNameEdit,       w.descriptionEdit,     w.categoryBox,
            w.moveStepUpButton,    w.moveStepDownButton,  w.addStepButton,
            w.removeStepButton,    w.stepsGrid,           w.detailsView,
        };
        QStringList names, expectedNames;
        for (QWidget* widget : order)
            names << (widget ? widget->objectName() : QStringLiteral("(none)"));
        for (QWidget* widget : expected)
            expectedNames << widget->objectName();
        QCOMPARE(names, expectedNames);
    }

    // Keyboard alone: down the tree to a program, Return adds it (Enter too); on a category,
    // Return opens it and does not add.
    void returnInTheTreeAddsTheProgram() {
        Session s;
        QVERIFY(s.window);
        MainWindow& w = *s.window;
        QTreeWidget* tree = w.catalogueTree;
        QAbstractItemModel* composition = w.compositionView->model();
        QTreeWidgetItem* aqua = treeItem(w, kAquaName);
        QVERIFY(aqua);
        QTreeWidgetItem* category = aqua->parent();
        tree->setFocus();
        tree->setCurrentItem(category);
        tree->collapseItem(category);
        QTest::keyClick(tree, Qt::Key_Return);
        QVERIFY(category->isExpanded());
        QCOMPARE(composition->rowCount(), 0);

        // Down the category to Aqua, key by key.
        for (int i = 0; i < category->childCount() + 1 && tree->currentItem() != aqua; ++i)
            QTest::keyClick(tree, Qt::Key_Down);
        QCOMPARE(tree->currentItem(), aqua);
        // The arrow keys bring the program's details, as a click does.
        QVERIFY(w.detailsView->toPlainText().contains(kAquaName));
        QTest::keyClick(tree, Qt::Key_Return);
        QCOMPARE(composition->rowCount(), 1);
        QTest::keyClick(tree, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(column(w.compositionView, 1), (QStringList{kAquaName, kAquaName}));
        QCOMPARE(QApplication::focusWidget(), tree);
    }

    // The menu key and Shift+F10 open the list's menu at the selected row, marked for that
    // row's divisor; on an empty list nothing opens.
    void menuKeyOpensTheListMenu_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    }
    void menuKeyOpensTheListMenu() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Session s;
        QVERIFY(s.window);
        MainWindow& w = *s.window;
        QTableView* list = w.complexListView;
        const auto press = [&] {
            QTest::keyClick(list, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        };
        list->setFocus();
        press();
        QVERIFY(!w.complexMenu->isVisible());

        QVERIFY(addComplex(w, QStringLiteral("Один"), {{0, kAquaName}}));
        QVERIFY(addComplex(w, QStringLiteral("Два"), {{0, kAquaName}}));
        QVERIFY(menuOnRow(w, 1, w.divideByTwoAction));
        list->setFocus();
        ui::selectRow(list, 1);
        press();
        QTRY_VERIFY(w.complexMenu->isVisible());
        QVERIFY(w.divideByTwoAction->isChecked());
        // Below the row's name (the screen may push it sideways, not down).
        const QRect row = list->visualRect(list->model()->index(1, 1));
        QCOMPARE(w.complexMenu->pos().y(), list->viewport()->mapToGlobal(row.bottomLeft()).y());
        // Its items work from the keyboard too: Escape closes it, nothing changed.
        QTest::keyClick(w.complexMenu, Qt::Key_Escape);
        QTRY_VERIFY(!w.complexMenu->isVisible());
        QCOMPARE(column(list, 1), (QStringList{QStringLiteral("Один"), QStringLiteral("Два")}));
    }

    // Every control has a name for screen readers, in Russian and, after the switch, in English:
    // the buttons their tooltip's first line, the captioned ones their caption; the plain
    // picture is an image, the buttons are buttons.
    void everyControlIsNamedInTheWindowsLanguage() {
        Session s;
        QVERIFY(s.window);
        MainWindow& w = *s.window;
        const QList<std::pair<QWidget*, QLabel*>> captioned = {
            {w.libraryBox, w.libraryLabel},          {w.searchEdit, w.searchLabel},
            {w.compositionView, w.compositionLabel}, {w.complexNameEdit, w.complexNameLabel},
            {w.programNameEdit, w.programNameLabel}, {w.shortNameEdit, w.shortNameLabel},
            {w.descriptionEdit, w.descriptionLabel}, {w.categoryBox, w.categoryLabel},
            {w.detailsView, w.detailsLabel},         {w.languageBox, w.languageLabel},
        };
        QStringList russian;
        for (const QString& language : {QStringLiteral("ru"), QStringLiteral("en")}) {
            if (language == QLatin1String("en"))
                w.languageBox->setCurrentIndex(1);
            QStringList names;
            for (QAccessibleInterface* control : controlsOf(&w)) {
                // A caption's text is its name; the menu bar's menus are named by their titles.
                if (control->role() == QAccessible::StaticText ||
                    control->role() == QAccessible::MenuBar)
                    continue;
                if (control->object() == w.compositionIcon) {
                    QCOMPARE(control->role(), QAccessible::Graphic);
                    QVERIFY(!control->state().focusable);
                    continue;
                }
                // A combo box on Linux says its current item and points to its caption; the
                // name it was given is checked below with the caption.
                const QString name =
                    control->role() == QAccessible::ComboBox
                        ? static_cast<QWidget*>(control->object())->accessibleName()
                        : control->text(QAccessible::Name);
                QVERIFY2(!name.isEmpty(), qPrintable(objectNameOf(control) + u' ' + language));
                names << name;
            }
            for (ui::ImageButton* button : w.findChildren<ui::ImageButton*>()) {
                if (!button->clickable())
                    continue;
                QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(button);
                QCOMPARE(iface->role(), QAccessible::Button);
                QCOMPARE(iface->text(QAccessible::Name),
                         button == w.sessionButton
                             ? sessionText(SessionText::Title)
                             : button->toolTip().section(QLatin1Char('\n'), 0, 0));
                QCOMPARE(iface->text(QAccessible::Description), button->toolTip());
                QVERIFY(iface->actionInterface()->actionNames().contains(
                    QAccessibleActionInterface::pressAction()));
            }
            for (const auto& [control, label] : captioned) {
                QCOMPARE(control->accessibleName(), label->text());
                // A combo box is named by the caption that points to it.
                QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
                if (iface->role() != QAccessible::ComboBox)
                    continue;
                bool labelled = false;
                for (const auto& [other, relation] : iface->relations(QAccessible::Label))
                    labelled = labelled || other->object() == label;
                QVERIFY2(labelled, qPrintable(control->objectName()));
            }
            if (russian.isEmpty())
                russian = names;
            else
                QVERIFY(names != russian);
        }
        QCOMPARE(w.openListButton->accessibleName(), QStringLiteral("Open a list"));
        QCOMPARE(w.searchEdit->accessibleName(), test_support::shippedText("2", "327"));
    }

    // A button that cannot be pressed now shows it: its picture is drawn faded.
    void disabledButtonLooksDisabled() {
        QWidget window;
        auto* button = new ui::ImageButton(&window);
        QImage picture(16, 16, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        button->setPicture(picture);
        button->resize(16, 16);
        const auto centre = [&] { return button->grab().toImage().pixelColor(8, 8); };
        QCOMPARE(centre(), QColor(Qt::red));
        button->setEnabled(false);
        const QColor disabled = centre();
        QVERIFY2(disabled != QColor(Qt::red) && disabled.green() > 100,
                 qPrintable(disabled.name()));
    }
};

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
