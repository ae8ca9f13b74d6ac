// The complex list as the user keeps it: compositions added under a name, taken back for
// editing, deleted, moved and given a time divisor from the right-click menu.

#include "app/gui/complex/complex_list_editor.h"
#include "complex_fixture.h"

#include <QStyledItemDelegate>

using namespace complex_test;

// Drives the complex list of a fresh main window through the user's own gestures (buttons,
// right-click menu, typing) and checks what the list model, the composition grid and the time
// labels show afterwards. Qt Test calls init before and cleanup after every slot, so each test
// starts from an empty list in a new Session, and a QAbstractItemModelTester watches the list's
// model for the whole test and fails it on any inconsistent model signal. Messages the window
// would have shown land in session_->answers.messages, which several tests require to stay empty.
class ComplexListTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Session> session_;
    // Borrowed from session_, which owns the window; cleared together with it.
    MainWindow* w_ = nullptr;
    // Created only once the window exists, because it needs the list view's model.
    std::unique_ptr<QAbstractItemModelTester> tester_;
    QString p_; // program 105, 240 s

private Q_SLOTS:
    void init() {
        cleanup(); // what a failed start left behind
        session_ = std::make_unique<Session>();
        w_ = session_->window.get();
        QVERIFY(w_);
        tester_ = std::make_unique<QAbstractItemModelTester>(
            w_->complexListView->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        p_ = ru("5005");
    }
    void cleanup() {
        // Torn down in reverse order of creation: the tester watches a model that belongs to the
        // window, and the window belongs to the session.
        tester_.reset();
        w_ = nullptr;
        session_.reset();
    }

    void addsUpToFiftyComplexes() {
        QTableView* list = w_->complexListView;
        // Seven columns: number, name, program count, time, divisor, program numbers and pauses,
        // as the cells checked below read them.
        QCOMPARE(list->model()->columnCount(), 7);
        // The divisor shows; the programs and pauses do not.
        QVERIFY(!list->isColumnHidden(4));
        for (int c = 5; c < 7; ++c)
            QVERIFY(list->isColumnHidden(c));
        // Nothing without a composition, nor without a name.
        click(w_->addComplexButton);
        QVERIFY(addProgram(*w_, 0, p_));
        w_->complexNameEdit->clear();
        click(w_->addComplexButton);
        QCOMPARE(list->model()->rowCount(), 0);

        typeName(*w_, QStringLiteral("Complex"));
        for (int i = 0; i < 49; ++i)
            click(w_->addComplexButton);
        QCOMPARE(list->model()->rowCount(), 49);
        // The fiftieth is accepted and the fifty-first refused, and the refusal leaves no message
        // in answers.
        click(w_->addComplexButton);
        QCOMPARE(list->model()->rowCount(), 50);
        click(w_->addComplexButton);
        QCOMPARE(list->model()->rowCount(), 50);
        // Column 0 is the 1-based row number, so row 49 reads "50".
        QCOMPARE(cell(list, 49, 0), QStringLiteral("50"));
        QCOMPARE(w_->totalTimeLabel->text(), "3 " + hours() + ". 20 " + min() + ". "); // 50 x 240 s
        QVERIFY(session_->answers.messages.isEmpty());
    }

    void aComplexKeepsItsProgramsAndPauses() {
        QVERIFY(addProgram(*w_, 0, p_));
        QVERIFY(addProgram(*w_, 0, kAquaName));
        QVERIFY(addProgram(*w_, 3, QString::fromUtf8(kMine.name)));
        // The first pause chosen is applied to every row of the composition, so choosing 5 on row
        // 0 and then 0 on row 2 gives the pauses "5;5;0".
        QVERIFY(choosePause(*w_, 0, QStringLiteral("5")));
        QVERIFY(choosePause(*w_, 2, QStringLiteral("0")));
        typeName(*w_, QStringLiteral("Три программы"));
        click(w_->addComplexButton);

        const QString total = "22 " + min() + ". 20 " + sec() + "."; // 540 + 600 + 200 s
        QTableView* list = w_->complexListView;
        QCOMPARE(list->model()->rowCount(), 1);
        QCOMPARE(cell(list, 0, 0), QStringLiteral("1"));
        QCOMPARE(cell(list, 0, 1), QStringLiteral("Три программы"));
        QCOMPARE(cell(list, 0, 2), QStringLiteral("3"));
        QCOMPARE(cell(list, 0, 3), total);
        QCOMPARE(cell(list, 0, 4), QStringLiteral("1"));
        // Program numbers and pauses are joined with semicolons in composition order.
        QCOMPARE(cell(list, 0, 5), QStringLiteral("105;1220;10001"));
        QCOMPARE(cell(list, 0, 6), QStringLiteral("5;5;0"));
        QCOMPARE(w_->totalTimeLabel->text(), total);
        // The composition and the name stay, so the same complex can be added again.
        QCOMPARE(w_->compositionView->model()->rowCount(), 3);
        click(w_->addComplexButton);
        QCOMPARE(column(list, 1), (QStringList{"Три программы", "Три программы"}));
        // Adding the same complex a second time doubles the total: 2 × 1340 = 2680 s, shown as 44
        // min 40 s.
        QCOMPARE(w_->totalTimeLabel->text(), "44 " + min() + ". 40 " + sec() + ".");
    }

    void editingTheSecondOfThree() {
        const QString aqua = kAquaName;
        const QString mine = QString::fromUtf8(kMine.name);
        QVERIFY(addComplex(*w_, QStringLiteral("Первый"), {{0, p_}}));
        QVERIFY(addComplex(*w_, QStringLiteral("Второй"), {{0, aqua}, {3, mine}}));
        QVERIFY(choosePause(*w_, 0, QStringLiteral("1"))); // both rows of the composition
        w_->complexNameEdit->setText(QStringLiteral("Второй"));
        // A second "Второй" with pauses is added; the first, pauseless one at row 1 is then
        // removed, leaving the paused one in the middle.
        click(w_->addComplexButton);
        QTableView* list = w_->complexListView;
        // Remove the pauseless one again, so the list reads: first, second, third.
        clickRow(list, 1);
        click(w_->removeComplexButton);
        QVERIFY(addComplex(*w_, QStringLiteral("Третий"), {{3, QString::fromUtf8(kShort1.name)}}));
        QCOMPARE(column(list, 1), (QStringList{"Первый", "Второй", "Третий"}));
        QVERIFY(menuOnRow(*w_, 1, w_->divideByThreeAction)); // its divisor is not kept by editing

        clickRow(list, 1);
        // Taking a complex back removes it from the list and loads its name, programs and pauses
        // into the composition, so the rows below it are renumbered.
        click(w_->editComplexButton);
        QCOMPARE(w_->complexNameEdit->text(), QStringLiteral("Второй"));
        QTableView* grid = w_->compositionView;
        QCOMPARE(column(grid, 0), (QStringList{"1", "2"}));
        QCOMPARE(column(grid, 1), (QStringList{aqua, mine}));
        QCOMPARE(column(grid, 3), (QStringList{"1", "1"}));
        QCOMPARE(column(grid, 2),
                 (QStringList{"6 " + min() + ". ", "4 " + min() + ". 20 " + sec() + "."}));
        // The composition time is the sum of its rows: 360 + 260 = 620 s, shown as 10 min 20 s.
        QCOMPARE(w_->compositionTimeLabel->text(), "10 " + min() + ". 20 " + sec() + ".");
        QCOMPARE(column(list, 0), (QStringList{"1", "2"}));
        QCOMPARE(column(list, 1), (QStringList{"Первый", "Третий"}));
        QCOMPARE(w_->totalTimeLabel->text(), "7 " + min() + ". 1 " + sec() + "."); // 240 + 181 s

        // The first pause chosen now goes to every row; added again, it comes last with "1".
        QVERIFY(choosePause(*w_, 1, QStringLiteral("3")));
        QCOMPARE(column(grid, 3), (QStringList{"3", "3"}));
        click(w_->addComplexButton);
        QCOMPARE(column(list, 1), (QStringList{"Первый", "Третий", "Второй"}));
        // The taken-back complex returns with divisor 1, even though divisor 3 was set on it
        // before editing.
        QCOMPARE(cell(list, 2, 4), QStringLiteral("1"));
        QCOMPARE(cell(list, 2, 6), QStringLiteral("3;3"));
    }

    void divisorFromTheMenu() {
        QVERIFY(addProgram(*w_, 3, QString::fromUtf8(kShort1.name)));
        QVERIFY(addProgram(*w_, 3, QString::fromUtf8(kShort2.name)));
        QVERIFY(choosePause(*w_, 0, QStringLiteral("1")));
        QVERIFY(choosePause(*w_, 1, QStringLiteral("0")));
        typeName(*w_, QStringLiteral("Делитель"));
        click(w_->addComplexButton);
        QVERIFY(addComplex(*w_, QStringLiteral("Другой"), {{0, p_}}));
        QTableView* list = w_->complexListView;
        // The 60 s in this sum comes from the pause on the first program; the second program's
        // pause is 0.
        QCOMPARE(cell(list, 0, 3), "7 " + min() + ". 6 " + sec() + "."); // 181 + 60 + 185

        // 181 / 2 + 60 + 185 / 2 = 242 s; the list's total follows.
        QVERIFY(menuOnRow(*w_, 0, w_->divideByTwoAction));
        QCOMPARE(cell(list, 0, 4), QStringLiteral("2"));
        // Only program times are divided, with whole-second truncation: 181 / 2 = 90 and 185 / 2 =
        // 92, while the 60 s pause stays undivided.
        QCOMPARE(cell(list, 0, 3), "4 " + min() + ". 2 " + sec() + ".");
        // The total label adds the other complex's 240 s: 242 + 240 = 482 s.
        QCOMPARE(w_->totalTimeLabel->text(), "8 " + min() + ". 2 " + sec() + ".");
        QVERIFY(menuOnRow(*w_, 0, w_->divideByThreeAction)); // 60 + 60 + 61
        QCOMPARE(cell(list, 0, 3), "3 " + min() + ". 1 " + sec() + ".");
        // Setting a divisor changes only the row the menu was opened on; row 1 keeps 1.
        QCOMPARE(cell(list, 1, 4), QStringLiteral("1"));

        // The list shows each divisor in a column of its own, and the menu marks it.
        QVERIFY(!list->isColumnHidden(4));
        // Returns the divisor cell's text as the delegate would draw it, but only if it fits
        // inside the column's width, so a clipped or elided cell counts as not shown.
        const auto shown = [list](int row) {
            const QModelIndex index = list->model()->index(row, 4);
            const auto* delegate =
                qobject_cast<const QStyledItemDelegate*>(list->itemDelegateForIndex(index));
            const QString text =
                delegate ? delegate->displayText(index.data(), QLocale()) : QString();
            return list->fontMetrics().horizontalAdvance(text) < list->columnWidth(4) ? text
                                                                                      : QString();
        };
        QCOMPARE(shown(0), QStringLiteral("÷3"));
        QCOMPARE(shown(1), QStringLiteral("÷1"));
        const auto marked = [&](int row) {
            clickRow(list, row, Qt::RightButton);
            // QTRY_VERIFY returns from its enclosing function when it fails, so it is wrapped in a
            // void lambda rather than placed directly in this lambda, which returns a QString.
            [&] { QTRY_VERIFY(w_->complexMenu->isVisible()); }();
            const QString marks = QStringLiteral("%1%2")
                                      .arg(w_->divideByTwoAction->isChecked() ? "2" : "")
                                      .arg(w_->divideByThreeAction->isChecked() ? "3" : "");
            w_->complexMenu->hide();
            return marks;
        };
        QCOMPARE(marked(0), QStringLiteral("3"));
        // A row with divisor 1 has neither divide action checked.
        QCOMPARE(marked(1), QString());
        QVERIFY(menuOnRow(*w_, 0, w_->divideByTwoAction));
        // Choosing divide by two on a row marked 3 leaves only 2 checked, so the two marks exclude
        // each other.
        QCOMPARE(marked(0), QStringLiteral("2"));
    }

    void theMenuOpensOnRowsOnly() {
        QTableView* list = w_->complexListView;
        const auto rightClickAt = [list](QPoint point) {
            QTest::mouseClick(list->viewport(), Qt::RightButton, {}, point);
        };
        rightClickAt(QPoint(40, 10)); // an empty list
        QVERIFY(!w_->complexMenu->isVisible());
        QVERIFY(addComplex(*w_, QStringLiteral("Один"), {{0, p_}}));
        QVERIFY(addComplex(*w_, QStringLiteral("Два"), {{0, p_}}));
        clickRow(list, 0);
        // Forty pixels below the middle of the last row is empty viewport, not a row.
        rightClickAt(list->visualRect(list->model()->index(1, 1)).center() + QPoint(0, 40));
        // The absence of a popup cannot be awaited with QTRY, so a short wait gives the event loop
        // a chance to show it before checking.
        QTest::qWait(50);
        QVERIFY(!w_->complexMenu->isVisible());
        QCOMPARE(selectedRow(list), 0);

        // A right-click on a row first selects that row and then opens the menu.
        clickRow(list, 1, Qt::RightButton);
        QTRY_VERIFY(w_->complexMenu->isVisible());
        QCOMPARE(selectedRow(list), 1);
        // The menu holds exactly these six actions in this order.
        QCOMPARE(w_->complexMenu->actions(),
                 (QList<QAction*>{w_->editComplexAction, w_->removeComplexAction,
                                  w_->divideByTwoAction, w_->divideByThreeAction,
                                  w_->moveComplexUpAction, w_->moveComplexDownAction}));
        QCOMPARE(w_->divideByTwoAction->text(), ru("30476"));
        w_->complexMenu->hide();
    }

    void deleteAndMove() {
        QVERIFY(addComplex(*w_, QStringLiteral("A"), {{0, p_}}));
        QVERIFY(addComplex(*w_, QStringLiteral("B"), {{0, p_}, {0, p_}}));
        QVERIFY(addComplex(*w_, QStringLiteral("C"), {{0, p_}, {0, p_}, {0, p_}}));
        QTableView* list = w_->complexListView;
        // The names are single letters, so joining column 1 gives the order as a string such as
        // "ABC".
        const auto names = [list] { return column(list, 1).join(QString()); };

        QVERIFY(menuOnRow(*w_, 0, w_->moveComplexUpAction));   // the first row goes nowhere up
        QVERIFY(menuOnRow(*w_, 2, w_->moveComplexDownAction)); // nor the last down
        QCOMPARE(names(), QStringLiteral("ABC"));
        QVERIFY(menuOnRow(*w_, 2, w_->moveComplexUpAction));
        QCOMPARE(names(), QStringLiteral("ACB"));
        // The selection follows the moved row.
        QCOMPARE(selectedRow(list), 1);
        QVERIFY(menuOnRow(*w_, 0, w_->moveComplexDownAction));
        QCOMPARE(names(), QStringLiteral("CAB"));
        QCOMPARE(column(list, 0), (QStringList{"1", "2", "3"}));
        // Program counts travel with their rows while the numbers in column 0 stay in place: C has
        // 3, A has 1, B has 2.
        QCOMPARE(column(list, 2), (QStringList{"3", "1", "2"}));
        // Six programs of 240 s each make 1440 s.
        QCOMPARE(w_->totalTimeLabel->text(), "24 " + min() + ". ");

        // Deleting the last row leaves the new last one selected.
        clickRow(list, 2);
        click(w_->removeComplexButton);
        QCOMPARE(names(), QStringLiteral("CA"));
        QCOMPARE(selectedRow(list), 1);
        // Removing B's two programs leaves 4 × 240 = 960 s.
        QCOMPARE(w_->totalTimeLabel->text(), "16 " + min() + ". ");
        QVERIFY(menuOnRow(*w_, 0, w_->removeComplexAction));
        QCOMPARE(names(), QStringLiteral("A"));
        QCOMPARE(column(list, 0), QStringList{"1"});
        click(w_->removeComplexButton);
        QCOMPARE(list->model()->rowCount(), 0);
        // An empty list shows no total at all rather than zero.
        QCOMPARE(w_->totalTimeLabel->text(), QString());
        // Remove and edit on an empty list do nothing and raise no error.
        click(w_->removeComplexButton);
        click(w_->editComplexButton);
        QCOMPARE(list->model()->rowCount(), 0);
    }

    void movesAtBothEnds_data() { moveCases(); }
    void movesAtBothEnds() {
        QFETCH(int, row);
        QFETCH(bool, up);
        // Each entry of order is the index in the list before the move of the row that should now
        // stand at that position.
        QFETCH(QList<int>, order);
        QFETCH(int, selected);
        // Complexes that differ in every column.
        QVERIFY(addComplex(*w_, QStringLiteral("A"), {{0, p_}}));
        QVERIFY(
            addComplex(*w_, QStringLiteral("B"), {{0, p_}, {3, QString::fromUtf8(kMine.name)}}));
        QVERIFY(addComplex(*w_, QStringLiteral("C"), {{0, p_}, {0, p_}, {0, kAquaName}}));
        // Distinct divisors make the divisor column differ too, so a row that moved without its
        // divisor would be caught.
        QVERIFY(menuOnRow(*w_, 1, w_->divideByTwoAction));
        QVERIFY(menuOnRow(*w_, 2, w_->divideByThreeAction));
        const QList<ComplexRow> before = listRows(*w_);
        const QString total = w_->totalTimeLabel->text();

        QVERIFY(menuOnRow(*w_, row, up ? w_->moveComplexUpAction : w_->moveComplexDownAction));
        QList<ComplexRow> expected;
        for (const int was : order)
            expected << before.at(was);
        QCOMPARE(listRows(*w_), expected);
        // The numbers stay in their places.
        QCOMPARE(column(w_->complexListView, 0), (QStringList{"1", "2", "3"}));
        QCOMPARE(selectedRow(w_->complexListView), selected);
        QCOMPARE(w_->totalTimeLabel->text(), total);
        // On failure the collected messages are printed as the failure text.
        QVERIFY2(session_->answers.messages.isEmpty(),
                 qPrintable(session_->answers.messages.join(QLatin1Char('\n'))));
    }

    void theTypedNameIsAdaptedForTheDevice() {
        QLineEdit* name = w_->complexNameEdit;
        const QString hint = ComplexListEditor::adaptedNameHint();
        typeName(*w_, QStringLiteral("Ab;c#d-e,Ё\"ё 12 Жж"));
        // The characters ; # - , and " are dropped and Ё becomes Е, while ё and the digits are
        // kept.
        QCOMPARE(name->text(), QStringLiteral("AbcdeЕё 12 Жж"));
        QCOMPARE(name->toolTip(), hint);

        // A name that needs no change says nothing; the cursor stays after what was typed
        // before it, however that is spelled.
        typeName(*w_, QStringLiteral("Mller"));
        QCOMPARE(name->toolTip(), QString());
        name->setCursorPosition(1);
        QTest::sendKeyEvent(QTest::Click, name, Qt::Key_unknown, QStringLiteral("ü"),
                            Qt::NoModifier);
        QCOMPARE(name->text(), QStringLiteral("Mueller"));
        // Typing ü after the M inserts two letters, so the cursor moves from 1 to 3, after "Mue".
        QCOMPARE(name->cursorPosition(), 3);
        QCOMPARE(name->toolTip(), hint);
        // Typing on keeps the hint: the name still holds the replaced letter.
        QTest::keyClick(name, Qt::Key_End);
        QTest::keyClick(name, Qt::Key_X);
        QCOMPARE(name->text(), QStringLiteral("Muellerx"));
        QCOMPARE(name->toolTip(), hint);

        // The name as adapted goes into the list. A name typed anew without such letters, or
        // one the program puts into the box, as when a complex is taken back, has no hint.
        QVERIFY(addComplex(*w_, QStringLiteral("Müller Straße"), {{0, kAquaName}}));
        QCOMPARE(name->toolTip(), hint);
        // ü becomes ue and ß becomes ss in the stored name.
        QCOMPARE(listRows(*w_).at(0).name, QStringLiteral("Mueller Strasse"));
        typeName(*w_, QStringLiteral("Abend"));
        QCOMPARE(name->toolTip(), QString());
        typeName(*w_, QStringLiteral("Straße"));
        QCOMPARE(name->toolTip(), hint);
        click(w_->editComplexButton);
        // Taking the complex back replaces the typed "Straße" with the stored name, and because
        // the program set it, the hint is cleared.
        QCOMPARE(name->text(), QStringLiteral("Mueller Strasse"));
        QCOMPARE(name->toolTip(), QString());
    }
};

QTEST_MAIN(ComplexListTest)
#include "complex_list_test.moc"
