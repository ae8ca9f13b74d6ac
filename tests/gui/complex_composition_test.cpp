// The composition grid as the user builds it: programs added from the tree, pauses chosen from
// the drop-down list, rows moved and removed, and the running times shown.

#include "complex_fixture.h"

using namespace complex_test;

class CompositionTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Session> session_;
    // Points into the window that session_ owns, so it is cleared before session_ is reset and
    // must not be used once the session is gone.
    MainWindow* w_ = nullptr;
    QString p_, q_, r_; // 105: 240 s, 103: 900 s, 101: 1620 s, all in the first category

private Q_SLOTS:
    void init() {
        // init starts by tearing down whatever a previous start left behind, so each test function
        // gets a fresh Session and window.
        cleanup(); // what a failed start left behind
        session_ = std::make_unique<Session>();
        w_ = session_->window.get();
        QVERIFY(w_);
        p_ = ru("5005");
        q_ = ru("5003");
        r_ = ru("5001");
    }
    void cleanup() {
        w_ = nullptr;
        session_.reset();
    }

    // Each row of the grid as name|time|pause|id.
    QStringList wholeRows() const {
        QTableView* grid = w_->compositionView;
        QStringList out;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out << QStringList{cell(grid, r, 1), cell(grid, r, 2), cell(grid, r, 3),
                               cell(grid, r, 4)}
                       .join(QLatin1Char('|'));
        return out;
    }

    void pausesRowsAndTotals() {
        // The tester watches every signal the grid's model emits for the rest of the function and
        // fails the test through QtTest on any inconsistent change.
        QAbstractItemModelTester tester(w_->compositionView->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(w_->compositionTimeLabel->text(), QString());
        QVERIFY(addProgram(*w_, 0, p_));
        QVERIFY(addProgram(*w_, 0, q_));
        QVERIFY(addProgram(*w_, 0, r_));
        QTableView* grid = w_->compositionView;
        const QString m = min(), h = hours();
        QCOMPARE(column(grid, 0), (QStringList{"1", "2", "3"}));
        QCOMPARE(column(grid, 1), (QStringList{p_, q_, r_}));
        // Each time cell is the program's own time plus its pause, with no pause yet: 240 s is 4
        // min, 900 s is 15 min, 1620 s is 27 min.
        QCOMPARE(column(grid, 2),
                 (QStringList{"4 " + m + ". ", "15 " + m + ". ", "27 " + m + ". "}));
        QCOMPARE(column(grid, 3), (QStringList{"0", "0", "0"}));
        QCOMPARE(column(grid, 4), (QStringList{"105", "103", "101"}));
        // The label sums the rows: 240 + 900 + 1620 = 2760 s, which is 46 min.
        QCOMPARE(w_->compositionTimeLabel->text(), "46 " + m + ". ");
        QCOMPARE(selectedRow(w_->compositionView), 0);

        // The first pause chosen after starting an empty composition goes to every row.
        QVERIFY(choosePause(*w_, 1, QStringLiteral("5")));
        // Pauses are in minutes, so 5 adds 300 s to each row: 540, 1200 and 1920 s give 9, 20 and
        // 32 min.
        QCOMPARE(column(grid, 3), (QStringList{"5", "5", "5"}));
        QCOMPARE(column(grid, 2),
                 (QStringList{"9 " + m + ". ", "20 " + m + ". ", "32 " + m + ". "}));
        // 540 + 1200 + 1920 = 3660 s, which is 61 min, shown as 1 h 1 min.
        QCOMPARE(w_->compositionTimeLabel->text(), "1 " + h + ". 1 " + m + ". ");

        // The next one only to its own row.
        QVERIFY(choosePause(*w_, 2, QStringLiteral("10")));
        QCOMPARE(column(grid, 3), (QStringList{"5", "5", "10"}));
        QCOMPARE(column(grid, 2),
                 (QStringList{"9 " + m + ". ", "20 " + m + ". ", "37 " + m + ". "}));
        // Only the third row gains 600 s instead of 300 s: 540 + 1200 + 2220 = 3960 s, which is 1
        // h 6 min.
        QCOMPARE(w_->compositionTimeLabel->text(), "1 " + h + ". 6 " + m + ". ");
        QVERIFY(session_->answers.messages.isEmpty());
    }

    void movesAndRemovalsKeepEachRowWhole() {
        QAbstractItemModelTester tester(w_->compositionView->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(addProgram(*w_, 0, p_));
        QVERIFY(addProgram(*w_, 0, q_));
        QVERIFY(addProgram(*w_, 0, r_));
        // The first pause goes to every row and the second only to row 2, which leaves pauses 1, 1
        // and 3.
        QVERIFY(choosePause(*w_, 0, QStringLiteral("1")));
        QVERIFY(choosePause(*w_, 2, QStringLiteral("3")));
        QTableView* grid = w_->compositionView;
        const QStringList before = wholeRows();
        const QString total = w_->compositionTimeLabel->text();

        // Up on the first row and down on the last change nothing.
        clickRow(grid, 0);
        click(w_->moveProgramUpButton);
        QCOMPARE(wholeRows(), before);
        clickRow(grid, 2);
        click(w_->moveProgramDownButton);
        QCOMPARE(wholeRows(), before);

        clickRow(grid, 0);
        // The selection follows the moved row, so the next click moves the same program again; two
        // downs take it to the bottom and two ups bring it back.
        click(w_->moveProgramDownButton);
        QCOMPARE(wholeRows(), (QStringList{before[1], before[0], before[2]}));
        QCOMPARE(selectedRow(grid), 1);
        click(w_->moveProgramDownButton);
        QCOMPARE(wholeRows(), (QStringList{before[1], before[2], before[0]}));
        click(w_->moveProgramUpButton);
        click(w_->moveProgramUpButton);
        QCOMPARE(wholeRows(), before);
        QCOMPARE(selectedRow(grid), 0);
        // The running numbers stay 1, 2, 3 whatever order the programs are in.
        QCOMPARE(column(grid, 0), (QStringList{"1", "2", "3"}));
        QCOMPARE(w_->compositionTimeLabel->text(), total);

        // Removing the middle row leaves the other two and their sum: 240 + 60, 1620 + 180.
        clickRow(grid, 1);
        click(w_->removeProgramButton);
        QCOMPARE(wholeRows(), (QStringList{before[0], before[2]}));
        QCOMPARE(column(grid, 0), (QStringList{"1", "2"}));
        QCOMPARE(w_->compositionTimeLabel->text(), "35 " + min() + ". ");
        // Removing the last row selects the new last one.
        clickRow(grid, 1);
        click(w_->removeProgramButton);
        QCOMPARE(wholeRows(), QStringList{before[0]});
        QCOMPARE(selectedRow(grid), 0);
        // Removing the only row leaves the model empty and the total label blank rather than
        // showing zero.
        click(w_->removeProgramButton);
        QCOMPARE(grid->model()->rowCount(), 0);
        QCOMPARE(w_->compositionTimeLabel->text(), QString());
        click(w_->removeProgramButton); // nothing left to remove
        QCOMPARE(grid->model()->rowCount(), 0);
    }

    void removingARowAfterAPauseOpensNoPauseList() {
        QVERIFY(addProgram(*w_, 0, p_));
        QVERIFY(addProgram(*w_, 0, q_));
        QVERIFY(addProgram(*w_, 0, r_));
        // The pause cell of the middle row stays current once its list has closed.
        QVERIFY(choosePause(*w_, 1, QStringLiteral("2")));
        QTableView* grid = w_->compositionView;
        // After the list closes, the current index is still the pause cell of row 1, the state in
        // which a removal could reopen an editor.
        QCOMPARE(grid->currentIndex(), grid->model()->index(1, 3));
        click(w_->removeProgramButton);
        // The wait lets queued events run, so any editor the removal would open has time to appear
        // before the check.
        QTest::qWait(100);
        QVERIFY(!grid->viewport()->findChild<QComboBox*>());
        QCOMPARE(column(grid, 4), (QStringList{"105", "101"}));
        // The former third row moves up to index 1 and takes the selection.
        QCOMPARE(selectedRow(grid), 1);
    }

    // The rows come from moveCases in the fixture, one per start row and direction; order lists,
    // for each new position, the index of the row that should land there.
    void movesAtBothEnds_data() { moveCases(); }
    void movesAtBothEnds() {
        QFETCH(int, row);
        QFETCH(bool, up);
        QFETCH(QList<int>, order);
        QFETCH(int, selected);
        QAbstractItemModelTester tester(w_->compositionView->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Rows that differ in every column.
        QVERIFY(addProgram(*w_, 0, p_));
        QVERIFY(addProgram(*w_, 0, q_));
        QVERIFY(addProgram(*w_, 0, r_));
        // Pauses 1, 2 and 3 make every row differ in the pause column as well, so a swap that
        // moved only some cells would be caught.
        QVERIFY(choosePause(*w_, 0, QStringLiteral("1"))); // the first goes to every row
        QVERIFY(choosePause(*w_, 1, QStringLiteral("2")));
        QVERIFY(choosePause(*w_, 2, QStringLiteral("3")));
        const QStringList before = wholeRows();
        const QString total = w_->compositionTimeLabel->text();

        clickRow(w_->compositionView, row);
        click(up ? w_->moveProgramUpButton : w_->moveProgramDownButton);
        QStringList expected;
        for (const int was : order)
            expected << before.at(was);
        QCOMPARE(wholeRows(), expected);
        // The numbers stay in their places.
        QCOMPARE(column(w_->compositionView, 0), (QStringList{"1", "2", "3"}));
        QCOMPARE(selectedRow(w_->compositionView), selected);
        QCOMPARE(w_->compositionTimeLabel->text(), total);
        QVERIFY2(session_->answers.messages.isEmpty(),
                 qPrintable(session_->answers.messages.join(QLatin1Char('\n'))));
    }

    void onlyAProgramIsAdded() {
        // Nothing selected, then a category.
        w_->catalogueTree->clearSelection();
        click(w_->addProgramButton);
        QTreeWidgetItem* category = w_->catalogueTree->topLevelItem(0);
        QTest::mouseClick(w_->catalogueTree->viewport(), Qt::LeftButton, {},
                          w_->catalogueTree->visualItemRect(category).center());
        click(w_->addProgramButton);
        QCOMPARE(w_->compositionView->model()->rowCount(), 0);
        // A double click on a category opens or closes it; on a program, it adds the program.
        QTreeWidget* tree = w_->catalogueTree;
        // The single click first makes the item current, then the double click acts on it.
        const auto doubleClick = [tree](QTreeWidgetItem* item) {
            const QPoint at = tree->visualItemRect(item).center();
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
        };
        doubleClick(category);
        QCOMPARE(w_->compositionView->model()->rowCount(), 0);
        // This second double click toggles the category back, leaving the tree as it was before
        // treeItem looks up the program.
        doubleClick(category);
        doubleClick(treeItem(*w_, p_));
        QCOMPARE(column(w_->compositionView, 4), QStringList{"105"});
        click(w_->removeProgramButton);

        // The same program twice, and a user program by its own name.
        QVERIFY(addProgram(*w_, 0, p_));
        QVERIFY(addProgram(*w_, 0, p_));
        // The user program is looked up in category 3 by its own name, and its id shows as 10001.
        QVERIFY(addProgram(*w_, 3, QString::fromUtf8(kMine.name)));
        QCOMPARE(column(w_->compositionView, 4), (QStringList{"105", "105", "10001"}));
        QCOMPARE(column(w_->compositionView, 1).last(), QString::fromUtf8(kMine.name));
        // The two copies of 105 give 480 s, so the expected 680 s (11 min 20 s) leaves 200 s for
        // the user program, with no pauses chosen.
        QCOMPARE(w_->compositionTimeLabel->text(), "11 " + min() + ". 20 " + sec() + ".");
    }

    void the202ndProgramIsRefused() {
        QVERIFY(addProgram(*w_, 0, p_));
        // addProgram leaves 105 selected in the tree, so each click adds another copy, 200 more
        // for 201 rows in all.
        for (int i = 1; i < 201; ++i)
            click(w_->addProgramButton);
        QCOMPARE(w_->compositionView->model()->rowCount(), 201);
        QVERIFY(session_->answers.messages.isEmpty());
        // The 202nd add is refused with one message, and the row count stays at 201.
        click(w_->addProgramButton);
        QCOMPARE(w_->compositionView->model()->rowCount(), 201);
        QCOMPARE(session_->answers.messages,
                 QStringList{
                     ownRu("zorvane::CompositionEditor",
                           "The composition holds at most 201 programs; this one was not added.")});
        QCOMPARE(cell(w_->compositionView, 200, 0), QStringLiteral("201"));
        // 201 × 240 s = 48240 s = 804 min, shown as 13 h 24 min.
        QCOMPARE(w_->compositionTimeLabel->text(), "13 " + hours() + ". 24 " + min() + ". ");
    }

    void aComplexTooLongToEditStaysInTheList() {
        // The line starts with a UTF-8 byte order mark and the fields name the complex Long with a
        // count of 202, matching the 202 program entries the loop appends.
        QByteArray line("\xEF\xBB\xBF\"Long\";\"202\";\"x\";\"1\"");
        for (int i = 0; i < 202; ++i)
            line += ";\"105;0\"";
        QFile file(session_->workspace.path(QStringLiteral("long.csv")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(line + "\r\n");
        file.close();
        // The session answers the next file dialog with this path, so the open button loads the
        // file without user input.
        session_->answers.fileToChoose = file.fileName();
        click(w_->openListButton);
        QVERIFY(addProgram(*w_, 0, p_));
        // Editing is refused, so the complex stays in the list and the composition keeps the one
        // program added before.
        click(w_->editComplexButton);
        QCOMPARE(
            session_->answers.messages,
            QStringList{ownRu("zorvane::ComplexListEditor",
                              "The complex \"%1\" has more than 201 programs and cannot be edited.")
                            .arg(QStringLiteral("Long"))});
        QCOMPARE(w_->complexListView->model()->rowCount(), 1);
        QCOMPARE(column(w_->compositionView, 4), QStringList{"105"});
    }

    void aPauseNotOfferedCountsButShowsNoItem() {
        // A complex from a file may carry any pause; editing it brings that pause here.
        QFile file(session_->workspace.path(QStringLiteral("odd.csv")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\xEF\xBB\xBF\"Odd\";\"2\";\"x\";\"1\";\"105;4\";\"103;7\"\r\n");
        file.close();
        session_->answers.fileToChoose = file.fileName();
        click(w_->openListButton);
        QCOMPARE(w_->complexListView->model()->rowCount(), 1);
        click(w_->editComplexButton);
        // Pauses 4 and 7 are not items of the drop-down list, so the cells show empty text, yet
        // the times below still include them.
        QCOMPARE(column(w_->compositionView, 3), (QStringList{QString(), QString()}));
        QCOMPARE(column(w_->compositionView, 0), (QStringList{"1", "2"}));
        // 240 + 240, 900 + 420
        QCOMPARE(column(w_->compositionView, 2),
                 (QStringList{"8 " + min() + ". ", "22 " + min() + ". "}));
        // 480 + 1320 = 1800 s, which is 30 min.
        QCOMPARE(w_->compositionTimeLabel->text(), "30 " + min() + ". ");
        // The first pause chosen after loading goes to every row.
        QVERIFY(choosePause(*w_, 1, QStringLiteral("2")));
        QCOMPARE(column(w_->compositionView, 3), (QStringList{"2", "2"}));
        // Pause 2 replaces both loaded pauses: 240 + 120 + 900 + 120 = 1380 s, which is 23 min.
        QCOMPARE(w_->compositionTimeLabel->text(), "23 " + min() + ". ");
    }
};

// QTEST_MAIN supplies main and runs every private slot as a test; the moc include is needed
// because Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(CompositionTest)
#include "complex_composition_test.moc"
